/*
 * Describes one play as a screen whose fields are fixed at construction: sources, index and video
 * id are required, the rest optional.
 */
#pragma once
// The main player screen.
#include <QList>
#include <QString>
#include <optional>

#include <vireo/screen.h>

#include "model/poster.h"
#include "model/season.h"
#include "model/source.h"

class VideoPlayer2 : public vireo::Screen {
 public:
  // Lists and strings are taken by value and moved in, so the screen holds its own. An episode or
  // season left out stays `nullopt`, which keeps it apart from a real 0.
  VideoPlayer2(int sourceIndex, QList<Source> sources, QString videoId, std::optional<Poster> poster = std::nullopt,
               std::optional<int> episode = std::nullopt, std::optional<int> season = std::nullopt,
               std::optional<QList<Season>> seasons = std::nullopt)
      : sources(std::move(sources)),
        poster(std::move(poster)),
        episode(episode),
        season(season),
        seasons(std::move(seasons)),
        sourceIndex(sourceIndex),
        videoId(std::move(videoId)) {}

  const QList<Source> sources;
  const std::optional<Poster> poster;
  const std::optional<int> episode;
  const std::optional<int> season;
  const std::optional<QList<Season>> seasons;
  const int sourceIndex;
  const QString videoId;

  vireo::State* createState() const override;
  QString typeName() const override { return QStringLiteral("VideoPlayer2"); }
};
