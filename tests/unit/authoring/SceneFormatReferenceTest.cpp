// docs/scene-format.md is generated from the format's tables (prismora-scene format-reference): it must be
// the text they give now, so a class that gains, loses or renames an attribute updates the reference.
#include "TestSupport.h"

#include "authoring/CSceneJsonReference.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace irr;
using namespace prismora;

TEST(SceneFormatReferenceTest, DocumentationIsTheGeneratedReference)
{
	std::ifstream file(std::string(PRISMORA_SOURCE_DIR) + "/docs/scene-format.md", std::ios::binary);
	ASSERT_TRUE(file.good()) << "docs/scene-format.md is missing";
	std::stringstream stored;
	stored << file.rdbuf();
	IrrlichtDevice* device = test::createNullDevice();
	const std::string generated = CSceneJsonReference::generate(device);
	device->drop();
	if (stored.str() == generated)
		return;
	// The first line that differs, to say what changed.
	std::istringstream a(stored.str()), b(generated);
	std::string lineA, lineB;
	u32 line = 1;
	while (std::getline(a, lineA) && std::getline(b, lineB) && lineA == lineB)
		++line;
	FAIL() << "docs/scene-format.md differs from the generated reference at line " << line << ":\n  file:      " << lineA
		   << "\n  generated: " << lineB
		   << "\nRegenerate it: build/prismora-scene format-reference > docs/scene-format.md";
}
