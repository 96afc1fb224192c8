#ifndef PRISMORA_E2E_STORE_FIXTURES_H
#define PRISMORA_E2E_STORE_FIXTURES_H

// Fixtures of the saved-variable tests:
//   store OUTPUT PREFIX  at the first frame loads PREFIXruns, adds 1 and stores it, loads the variable named
//                        "long'../\"value" and stores it as PREFIXcopy; every 20 ms adds 1 to PREFIXticks and
//                        stores it
//   late-load OUTPUT     at the first frame loads "late", adds 5 and stores it; every 20 ms copies "late" to
//                        "late_seen" and stores both, so the store shows what "late" held frames later
#include <irrlicht.h>

#include <string>
#include <vector>

namespace prismora
{
namespace fixture
{

bool isStoreFixture(const std::string& kind);
//! Writes the fixture of that kind; arguments are OUTPUT and what follows it. False when it could not be
//! written or the arguments do not fit the kind.
bool writeStoreFixture(irr::IrrlichtDevice* device, const std::string& kind, const std::vector<std::string>& arguments);

} // namespace fixture
} // namespace prismora

#endif
