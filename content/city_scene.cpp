// The city scene: the district with the shared run; a free ride only (the drift levels
// stay on the drift track).
#include "content/game_scenes.h"
#include "content/gameplay_run.h"
#include "content/maps/city.h"
#include "content/maps/city_life.h"

namespace tolvan {

void BuildCityScene(World& w, Scene& s) {
  BuildCity(w, s);
  for (Object* root : s.roots)
    if (root->name == "City") PopulateCity(w, *root);
  // Behind the ring of edge buildings: only a car thrown over a roof reaches them.
  BuildRun(w, s, {{-130, -330}, {130, 330}, false, true});
}

}  // namespace tolvan
