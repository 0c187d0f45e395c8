#pragma once
// The content server's answers: an exact file from <catalogue>/content/ when there is one,
// otherwise an answer worked out from the records in <catalogue>/data/.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fixture {

struct Reply {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
};

class Catalogue {
 public:
  explicit Catalogue(std::string dir);
  ~Catalogue();

  // `endpoint` holds the decoded segments between "/api" and the access token.
  Reply answer(const std::string& method, const std::vector<std::string>& endpoint,
               const std::map<std::string, std::string>& form);

  static constexpr int kPageSize = 12;

 private:
  struct Data;
  std::string dir_;
  std::unique_ptr<Data> data_;
};

}  // namespace fixture
