#pragma once
// The services of a run that keeps nothing: keys in memory, no analytics file, no sound. Level
// QA and replays run on them, so the player's own saves are never touched.

#include "platform/audio/clip_library.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/services.hpp"
#include "platform/services/asset_roots.hpp"
#include "platform/services/local_ad_provider.hpp"
#include "platform/services/null_analytics.hpp"
#include "platform/store/key_store.hpp"

namespace trackshot {

struct memory_services {
  memory_services(const engine::asset_roots& assets, engine::ad_fill fill) : ads(settings(fill)) {
    services.keys = &keys;
    services.analytics = &analytics;
    services.assets = &assets;
    services.clips = &clips;
    services.layers = &layers;
    services.ads = &ads;
  }
  memory_services(const memory_services&) = delete;
  memory_services& operator=(const memory_services&) = delete;

  engine::key_store keys = engine::key_store::in_memory();
  engine::null_analytics analytics;
  engine::clip_library clips;
  engine::layer_names layers;
  engine::local_ad_provider ads;
  engine::scene_services services;

 private:
  static engine::ad_provider_settings settings(engine::ad_fill fill) {
    engine::ad_provider_settings s;
    s.fill = fill;
    return s;
  }
};

}  // namespace trackshot
