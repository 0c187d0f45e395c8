// The secure store's memory backend and its failure seam, as the store's users meet them:
// values round-trip, and an operation made to fail reports failure and changes nothing.
#include <gtest/gtest.h>

#include <vireo/print.h>
#include <vireo/secure_store.h>

#include "test_env.h"

namespace {

using vireo::SecureReadResult;
using vireo::SecureStore;
using Op = vireo::SecureStore::Operation;

SecureReadResult readKey(const QString& key) {
  return testenv::run(SecureStore::instance().read(key)).value_or(SecureReadResult{std::nullopt, false, "timed out"});
}
std::optional<bool> writeKey(const QString& key, const QString& value) {
  return testenv::run(SecureStore::instance().write(key, value));
}
std::optional<bool> removeKey(const QString& key) { return testenv::run(SecureStore::instance().remove(key)); }

class SecureStoreSeam : public ::testing::Test {
 protected:
  void SetUp() override { SecureStore::instance().useMemoryBackend(); }
  void TearDown() override {
    SecureStore::instance().clearFailures();
    // Written values stay registered as secrets; they must not blank out other tests' lines.
    for (const char* v : {"seam-token-1", "seam-salt-Zürich-東京-🔑", "seam-before-value", "seam-after-value",
                          "seam-salt-value", "seam-cleared-value"})
      vireo::removeSecret(QString::fromUtf8(v));
  }
};

TEST_F(SecureStoreSeam, MemoryBackendKeepsValuesLikeAKeyring) {
  ASSERT_EQ(writeKey("TOKEN_USER", "seam-token-1"), std::optional<bool>(true));
  ASSERT_EQ(writeKey("SALT_USER", "seam-salt-Zürich-東京-🔑"), std::optional<bool>(true));
  // Asked afresh, as a later run would.
  SecureStore::instance().clearCache();
  EXPECT_EQ(readKey("TOKEN_USER").value, std::optional<QString>("seam-token-1"));
  EXPECT_EQ(readKey("SALT_USER").value, std::optional<QString>("seam-salt-Zürich-東京-🔑"));
  EXPECT_EQ(SecureStore::instance().memoryBackendValues().size(), 2);

  EXPECT_EQ(removeKey("TOKEN_USER"), std::optional<bool>(true));
  EXPECT_EQ(removeKey("NEVER_WRITTEN"), std::optional<bool>(true));
  SecureStore::instance().clearCache();
  const SecureReadResult gone = readKey("TOKEN_USER");
  EXPECT_TRUE(gone.ok);
  EXPECT_FALSE(gone.value.has_value());
  EXPECT_FALSE(SecureStore::instance().memoryBackendValues().contains("TOKEN_USER"));

  // A fresh backend starts empty.
  SecureStore::instance().useMemoryBackend();
  EXPECT_FALSE(readKey("SALT_USER").value.has_value());
}

TEST_F(SecureStoreSeam, AnOperationMadeToFailReportsItAndChangesNothing) {
  const struct {
    const char* name;
    Op op;
  } cases[] = {{"read", Op::Read}, {"write", Op::Write}, {"remove", Op::Remove}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SecureStore::instance().useMemoryBackend();
    ASSERT_EQ(writeKey("TOKEN_USER", "seam-before-value"), std::optional<bool>(true));
    ASSERT_EQ(writeKey("SALT_USER", "seam-salt-value"), std::optional<bool>(true));
    SecureStore::instance().failFor(c.op, "TOKEN_USER");
    vireo::PrintCapture printed;

    const SecureReadResult read = readKey("TOKEN_USER");  // cached by the write
    EXPECT_EQ(read.ok, c.op != Op::Read);
    EXPECT_EQ(read.value, c.op == Op::Read ? std::nullopt : std::optional<QString>("seam-before-value"));
    EXPECT_EQ(read.error.isEmpty(), c.op != Op::Read);

    EXPECT_EQ(writeKey("TOKEN_USER", "seam-after-value"), std::optional<bool>(c.op != Op::Write));
    EXPECT_EQ(SecureStore::instance().memoryBackendValues().value("TOKEN_USER"),
              c.op == Op::Write ? "seam-before-value" : "seam-after-value");
    // Log-out leans on this: a delete that did not happen is reported as such.
    EXPECT_EQ(removeKey("TOKEN_USER"), std::optional<bool>(c.op != Op::Remove));
    EXPECT_EQ(SecureStore::instance().memoryBackendValues().contains("TOKEN_USER"), c.op == Op::Remove);
    // Other keys are untouched, and the failures are on the console without the value.
    EXPECT_EQ(readKey("SALT_USER").value, std::optional<QString>("seam-salt-value"));
    EXPECT_TRUE(printed.contains(QStringLiteral("Secure store: could not ") + c.name + " \"TOKEN_USER\""))
        << printed.lines().join('\n').toStdString();
    EXPECT_FALSE(printed.contains("seam-before-value"));
    SecureStore::instance().clearFailures();
  }
}

TEST_F(SecureStoreSeam, ClearedFailuresLetTheOperationThrough) {
  SecureStore::instance().failFor(Op::Remove, "TOKEN_USER");
  ASSERT_EQ(writeKey("TOKEN_USER", "seam-cleared-value"), std::optional<bool>(true));
  EXPECT_EQ(removeKey("TOKEN_USER"), std::optional<bool>(false));
  SecureStore::instance().clearFailures();
  EXPECT_EQ(removeKey("TOKEN_USER"), std::optional<bool>(true));
  EXPECT_TRUE(SecureStore::instance().memoryBackendValues().isEmpty());
}

// Callers start an operation and await it later: a memory backend must not answer before
// the event loop runs, or such callers would pass here and fail against a real keyring.
QCoro::Task<void> writeThenMark(bool& done) {
  co_await SecureStore::instance().write("TOKEN_USER", "seam-cleared-value");
  done = true;
}

TEST_F(SecureStoreSeam, OperationsFinishOnALaterTurnOfTheEventLoop) {
  bool done = false;
  auto task = writeThenMark(done);
  EXPECT_FALSE(done);
  EXPECT_TRUE(testenv::waitUntil([&] { return done; }));
}

// Stored values never reach the console, but the log-in's placeholder token "0" is no
// secret: hiding it would blank every zero of every later line.
TEST_F(SecureStoreSeam, StoredValuesLeaveTheConsoleButPlaceholdersDoNot) {
  ASSERT_EQ(writeKey("TOKEN_USER", "0"), std::optional<bool>(true));
  ASSERT_EQ(writeKey("SALT_USER", "seam-salt-value"), std::optional<bool>(true));
  vireo::PrintCapture printed;
  vireo::print(QStringLiteral("GET /api/user/0/seam-salt-value/ 200"));
  EXPECT_EQ(printed.lines(), QStringList{QStringLiteral("GET /api/user/0/…/ 200")});
}

}  // namespace
