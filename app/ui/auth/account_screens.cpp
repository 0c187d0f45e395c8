/*
 * Gives four screens the same plain page: a heading and one line of text, centred. Each
 * createState passes its own heading and the shared line to a SimplePageState, which keeps both
 * until initState builds the labels from them.
 */
#include "ui/auth/account_screens.h"

#include <QLabel>
#include <QVBoxLayout>

#include <vireo/focus.h>
#include <vireo/label.h>

SimplePageState::SimplePageState(QString title, QString line) : title_(std::move(title)), line_(std::move(line)) {}

void SimplePageState::initState() {
  auto* layout = new QVBoxLayout(this);
  // The focus widget fills the page and is the parent of both labels, so the page's layout holds
  // this one widget and the labels sit in a second layout inside it.
  auto* focus = new vireo::Focus(this, nullptr, true);
  layout->addWidget(focus);
  auto* col = new QVBoxLayout(focus);
  auto* title = vireo::plainLabel(title_, focus);
  title->setObjectName(QStringLiteral("title"));
  title->setStyleSheet(QStringLiteral("color: white; font-size: 28px; font-weight: 600;"));
  auto* line = vireo::plainLabel(line_, focus);
  line->setStyleSheet(QStringLiteral("color: rgba(255,255,255,160); font-size: 16px;"));
  // Equal stretches above and below keep the two labels in the middle at any page height.
  col->addStretch();
  col->addWidget(title, 0, Qt::AlignHCenter);
  col->addWidget(line, 0, Qt::AlignHCenter);
  col->addStretch();
}

static const QString kNotYet = QStringLiteral("This page is not available in this version.");

vireo::State* ReviewAdd::createState() const { return new SimplePageState(QStringLiteral("Add a review"), kNotYet); }
vireo::State* Comments::createState() const { return new SimplePageState(QStringLiteral("Comments"), kNotYet); }
vireo::State* CommentAdd::createState() const { return new SimplePageState(QStringLiteral("Add a comment"), kNotYet); }
vireo::State* Reviews::createState() const { return new SimplePageState(QStringLiteral("Reviews"), kNotYet); }
