#ifndef PRISMORA_E2E_SOAK_FIXTURES_H
#define PRISMORA_E2E_SOAK_FIXTURES_H

// The stress document of the soak test:
//   soak OUTPUT SOUND  two scenes, "Soak A" (start) and "Soak B", each with a particle fountain, an overlay
//                      whose text changes every frame and a hidden "Template" box (a turning box with a
//                      small particle system and a looping 3D sound as children, which deletes itself
//                      300 ms after it starts animating and runs a script every 100 ms). Every frame a
//                      trigger clones the template (the clone deleted 200 ms later), counts a variable
//                      and sets the overlay text; every second a trigger plays SOUND (embedded as
//                      "tone.wav"). "Soak A" reloads "Soak B" every 0.7 s and itself every 1.5 s; "Soak
//                      B" 400 ms after it starts reloads "Soak A" and switches to it. The document's script
//                      registers a frame handler that allocates (objects, strings, JSON, variables),
//                      clones three templates a frame and removes each three frames later, plays SOUND
//                      every 400 frames, switches from "Soak A" to "Soak B" every 150 frames shown in
//                      "Soak A", and every 1000 frames prints
//                      "soak frame N starts S switches W clones C removed R ticks T nodes K" (scene
//                      starts, reloads included; its own switches; its clones and removals; the
//                      template's timer runs; the nodes under the root of the scene shown).
#include <irrlicht.h>

#include <string>

namespace prismora
{
namespace fixture
{

//! Writes the soak document to target with the sound file embedded; false when either fails.
bool writeSoakFixture(irr::IrrlichtDevice* device, const std::string& target, const std::string& soundFile);

} // namespace fixture
} // namespace prismora

#endif
