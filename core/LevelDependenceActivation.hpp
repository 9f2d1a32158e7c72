/*
 * Plain data: one level object with two lists of objects to switch on and off, visited through
 * fields; the record itself switches nothing.
 */
#pragma once
// Per-level activation set kept as scene data on the game manager.

#include <string_view>
#include <vector>

#include "platform/scene/fields.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/handle.hpp"

namespace trackshot {

struct LevelDependenceActivation {
  static constexpr std::string_view record_name = "LevelDependenceActivation";

  engine::Ref<engine::game_object> Level;
  std::vector<engine::Ref<engine::game_object>> ObjToActive;
  std::vector<engine::Ref<engine::game_object>> ObjToDeactive;

  // The names passed here are separate strings, so renaming a member does not change them.
  void fields(engine::field_visitor& v) {
    engine::field(v, "Level", Level);
    engine::field(v, "ObjToActive", ObjToActive);
    engine::field(v, "ObjToDeactive", ObjToDeactive);
  }
};

}  // namespace trackshot
