// Mesh primitives in the text scene format: {"box": [w, h, d]}, {"sphere": r} and {"plane": [w, d]} become
// the geometry creator's meshes of that size, centred on the node, with the material given; sizes that
// are not positive numbers are errors at their path.
#include "TestSupport.h"

#include "authoring/CSceneJsonDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace irr;
using namespace prismora;

namespace
{

//! The decompiled OwnMesh of a one-node scene whose OwnMesh is mesh; null JSON when compile fails
//! (its report in error).
SceneJson roundTrip(const std::string& mesh, std::string& error)
{
	IrrlichtDevice* device = test::createNullDevice();
	CSceneJsonContext context(device, "");
	SceneJson json;
	std::vector<u8> bytes;
	SceneJson out;
	const std::string text = "{\"nodes\": [{\"type\": \"fmsh\", \"name\": \"Shape\", \"properties\": {\"OwnMesh\": " + mesh + "}}]}";
	if (CSceneJsonDocument::parse(text, "scene.json", json, context) && CSceneJsonDocument::compile(json, bytes, context))
	{
		IrrlichtDevice* reader = test::createNullDevice();
		CSceneJsonContext back(reader, "");
		back.setInlineMeshLimit(1u << 30);
		SceneJson document;
		if (CSceneJsonDocument::decompile(bytes, document, back))
			out = document["scenes"][0]["nodes"][0]["properties"]["OwnMesh"];
		reader->drop();
	}
	error = context.getReport();
	device->drop();
	return out;
}

} // namespace

TEST(SceneJsonPrimitivesTest, PrimitivesHaveTheirSizeCentredOnTheNode)
{
	struct SCase
	{
		const char* Mesh;
		f32 Box[6];
		size_t MinVertices;
	};
	const SCase cases[] = {
		{ "{\"box\": [2, 4, 6]}", { -1, -2, -3, 1, 2, 3 }, 8 },
		{ "{\"sphere\": 3}", { -3, -3, -3, 3, 3, 3 }, 100 },
		{ "{\"plane\": [10, 20]}", { -5, 0, -10, 5, 0, 10 }, 4 },
	};
	for (const SCase& c : cases)
	{
		std::string error;
		const SceneJson mesh = roundTrip(c.Mesh, error);
		ASSERT_TRUE(mesh.is_object()) << c.Mesh << ": " << error;
		ASSERT_EQ(mesh["box"].size(), 6u) << c.Mesh;
		for (size_t i = 0; i < 6; ++i)
			EXPECT_NEAR(mesh["box"][i].get<f32>(), c.Box[i], 0.01f) << c.Mesh << " box " << i;
		ASSERT_EQ(mesh["buffers"].size(), 1u) << c.Mesh;
		EXPECT_GE(mesh["buffers"][0]["vertices"].size(), c.MinVertices) << c.Mesh;
		EXPECT_EQ(mesh["buffers"][0]["indices"].size() % 3, 0u) << c.Mesh;
		EXPECT_GT(mesh["buffers"][0]["indices"].size(), 0u) << c.Mesh;
	}
}

TEST(SceneJsonPrimitivesTest, TheMaterialGivenIsTheBuffersAndBadSizesAreErrors)
{
	std::string error;
	const SceneJson mesh = roundTrip(
		"{\"box\": [1, 1, 1], \"color\": \"#FFC03020\", \"material\": {\"lighting\": false, \"diffuse\": \"#FF00FF00\"}}", error);
	ASSERT_TRUE(mesh.is_object()) << error;
	EXPECT_EQ(mesh["buffers"][0]["material"]["lighting"], false);
	EXPECT_EQ(mesh["buffers"][0]["material"]["diffuse"], "#FF00FF00");
	// Lit materials take their colour from the vertices: every one has the colour given.
	for (const SceneJson& vertex : mesh["buffers"][0]["vertices"])
		EXPECT_EQ(vertex[6], "#FFC03020");

	const struct
	{
		const char* Mesh;
		const char* Message;
	} bad[] = {
		{ "{\"sphere\": 0}", "/nodes/0/properties/OwnMesh/sphere: 0 is not a radius above 0" },
		{ "{\"plane\": [1]}", "/nodes/0/properties/OwnMesh/plane: [1] is not [width, depth] above 0" },
		{ "{\"box\": [1, -2, 1]}", "/nodes/0/properties/OwnMesh/box: [1,-2,1] is not [width, height, depth] above 0" },
		{ "{\"sphere\": 1, \"plane\": [1, 1]}", "a primitive is one of" },
		{ "{\"sphere\": 1, \"colour\": 2}", "/nodes/0/properties/OwnMesh/colour" },
		{ "{\"sphere\": 1, \"color\": \"red\"}", "/nodes/0/properties/OwnMesh/color: \"red\" is of the wrong type" },
	};
	for (const auto& c : bad)
	{
		const SceneJson none = roundTrip(c.Mesh, error);
		EXPECT_TRUE(none.is_null()) << c.Mesh;
		EXPECT_NE(error.find(c.Message), std::string::npos) << c.Mesh << ": " << error;
	}
}
