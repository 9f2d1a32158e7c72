#pragma once
// Services that outlive a scene load; the app owns them and hands them to every scene.

namespace engine {

class key_store;
class analytics_service;
class input_state;
class audio_output;
class ad_services;
class asset_roots;
class component_registry;
class clip_library;
class layer_names;

struct scene_services {
  key_store* keys = nullptr;
  analytics_service* analytics = nullptr;
  input_state* input = nullptr;
  audio_output* audio = nullptr;
  ad_services* ads = nullptr;
  // Where data files are found (textures, sound files); none: only the libraries' own folders.
  const asset_roots* assets = nullptr;
  // The component types UI bindings call operations through; the scene loader fills it in with
  // its own registry when the app gives none.
  const component_registry* registry = nullptr;
  // The game's sound clips; none: clip_library::shared(), the process-wide one.
  clip_library* clips = nullptr;
  // The game's layer names, named by its scene file; none: the scene keeps names of its own.
  layer_names* layers = nullptr;
};

}  // namespace engine
