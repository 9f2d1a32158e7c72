/*
 * Fills a component registry with the types that scenes are built from, passing one registry by
 * reference through a registration function per room. Nothing is returned or kept here; the caller
 * owns the registry. Start-up calls register_all_components before it writes the scene schema,
 * gives the registry to the UI system or makes a scene runner, since all three work from what it
 * holds.
 */
#include "app/game_components.hpp"

#include "ads/register.hpp"
#include "core/cues/register.hpp"
#include "core/hints/register.hpp"
#include "core/register.hpp"
#include "core/track/register.hpp"
#include "enemies/bodyguard/register.hpp"
#include "enemies/cone/register.hpp"
#include "enemies/cover/register.hpp"
#include "enemies/movers/register.hpp"
#include "enemies/shooting/register.hpp"
#include "minigames/brick_wall/register.hpp"
#include "minigames/code/register.hpp"
#include "minigames/magic/register.hpp"
#include "minigames/scratch/register.hpp"
#include "minigames/traffic/register.hpp"
#include "modes/gunner/register.hpp"
#include "modes/recoil/register.hpp"
#include "modes/sniper/register.hpp"
#include "player/shop/register.hpp"
#include "player/walking/register.hpp"
#include "props/doors/register.hpp"
#include "props/explosives/register.hpp"
#include "props/small/register.hpp"

namespace trackshot {

// One line per room; a new room adds its include above and its line here.
void register_game_components(engine::component_registry& registry) {
  // A room left out of this list still compiles, include and all; its types are simply not added
  // here, so the gap shows only when a schema or scene needs them.
  register_core_components(registry);
  register_track_components(registry);
  register_hint_components(registry);
  register_walking_components(registry);
  register_shooting_components(registry);
  register_movers_components(registry);
  register_cover_components(registry);
  register_explosives_components(registry);
  register_bodyguard_components(registry);
  register_recoil_components(registry);
  register_sniper_components(registry);
  register_gunner_components(registry);
  register_doors_components(registry);
  register_traffic_components(registry);
  register_cone_components(registry);
  register_magic_components(registry);
  register_scratch_components(registry);
  register_code_components(registry);
  register_shop_components(registry);
  register_brick_wall_components(registry);
  register_small_components(registry);
  register_ads_components(registry);
  register_cues_components(registry);
}

// Meant for a registry that starts empty: register_game_components makes no call for the engine's
// built-in types, so used alone it leaves them to its caller.
void register_all_components(engine::component_registry& registry) {
  engine::register_builtin_components(registry);
  register_game_components(registry);
}

}  // namespace trackshot
