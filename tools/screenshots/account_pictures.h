#pragma once
// Pictures of the account screens, reached as a user would: keys, typing and taps.
#include <QString>
#include <functional>

#include "fixture_server.h"

namespace vireo {
class Navigator;
}

namespace pictures {

struct Tools {
  std::function<void(const QString& name)> save;  // grabs the settled page into <out>/name
  std::function<bool(const std::function<bool()>& pred, int timeoutMs)> waitFor;
};

void accountPictures(vireo::Navigator& nav, fixture::Server& server, const Tools& tools);

}  // namespace pictures
