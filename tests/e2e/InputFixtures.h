#ifndef PRISMORA_E2E_INPUT_FIXTURES_H
#define PRISMORA_E2E_INPUT_FIXTURES_H

// Fixtures of the tests that drive overlays and triggers with real input (pixel positions in a 640 x 480
// window):
//   triggers OUTPUT       camera at (0,0,-60) looking at the origin, unlit boxes of edge 8 on the plane z = 0,
//                         each trigger hiding one of them: "Clicked" (-35,20) hides itself on a click;
//                         "Occluded" (-10,20) sits behind a collidable grey wall at z = -20 and a click on it
//                         would hide "Occluded marker" (15,20); K hides "Key" (-35,-5); a timer of 1000 ms hides
//                         "Timed" (-10,-5); the cursor entering "Hover" (15,-5) toggles "Enter marker"
//                         (-35,-25), leaving it toggles "Leave marker" (-10,-25)
//   overlay-input OUTPUT  a fixed camera and four pixel-mode overlays: "Click overlay" (40,40) 160 x 80, green,
//                         hidden by a click on it; "Hover overlay" (40,200) 160 x 80, blue, yellow while the
//                         cursor is over it; "Right marker" (280,200) 80 x 80, red, hidden when the right mouse
//                         button goes down (a key trigger on key code 2); "Left marker" (400,200) 80 x 80, white,
//                         hidden when the left button comes up (key code 1, "Key Left Up")
//   proximity OUTPUT      a first-person camera at (0,0,-100) looking along +Z (W walks 0.05 units/ms) at a red box
//                         at the origin, whose proximity trigger (the active camera nearer than 30 units) hides
//                         the green overlay "Near marker" (10,10) 60 x 60
#include <irrlicht.h>

#include <string>

namespace prismora
{
namespace fixture
{

bool isInputFixture(const std::string& kind);
//! Writes the fixture of that kind; false when it could not be written.
bool writeInputFixture(irr::IrrlichtDevice* device, const std::string& kind, const std::string& target);

} // namespace fixture
} // namespace prismora

#endif
