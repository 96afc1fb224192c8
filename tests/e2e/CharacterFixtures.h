#ifndef PRISMORA_E2E_CHARACTER_FIXTURES_H
#define PRISMORA_E2E_CHARACTER_FIXTURES_H

// The skinned character fixture (prismora-e2e-fixture character / check-animation).
#include <irrlicht.h>

#include <string>

namespace prismora
{
namespace fixture
{

//! A skinned model imported through Irrlicht's loader, embedded with its texture and two named ranges, walking.
bool writeCharacter(irr::IrrlichtDevice* device, const std::string& target, const std::string& b3d);
//! Loads the document headless and checks that its animated node's frame advances.
bool checkAnimation(irr::IrrlichtDevice* device, const std::string& path);

} // namespace fixture
} // namespace prismora

#endif
