#pragma once
// Gives a bus the livery of the bus chosen in the garage (MainUIManager::carNumber), shortly after it
// starts: body and door textures, dashboard and chair materials.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/media.h"

namespace bg {

class BusSelection : public Component {
 public:
  Weak<MeshRenderer> BusBody;             // material 0 takes the body texture
  std::vector<Weak<MeshRenderer>> Door;   // entry 0: material 3, entries 1 and 2: material 2
  Weak<GameObject> BusDashboard, BusChairs;  // their renderer gets a whole material
  std::vector<std::string> BusTex;           // 4 texture names, entry i for bus i+1
  std::vector<std::string> BusDashboardMat;  // 4 material names
  std::vector<std::string> BusChairsMat;     // 4 material names
  // The body paint of each texture, entry i for bus i+1: the front end draws a body in its colour,
  // so the texture name alone would leave every bus looking like bus 1.
  std::vector<Color> BusPaint;

  static constexpr float kDelay = 0.008f;  // seconds after start

 protected:
  void OnStart() override;

 private:
  Sequence Apply();
};

// Fills BusTex, BusDashboardMat, BusChairsMat and BusPaint with the game's four liveries
// ("BusLivery1" .., "BusDashboard1" .., "BusChairs1" .., LiveryPaint), for every bus that wears them.
void UseStandardLiveries(BusSelection& b);

// The body colour of bus `carNumber` (1..4; bus 1's for any other number), the same in the garage
// and on the road.
Color LiveryPaint(int carNumber);

}  // namespace bg
