/*
 * Tests the light scene node against a null device, from stored bytes to the light handed to the
 * video driver. One group of tests builds binary records, reads them back through the deserializer
 * and compares the node with what was written. Others drive the node directly, through its
 * setters, attribute lists, registration, rendering and cloning. The fixture makes a fresh device
 * for each test, and the lights hang under that device's root node, so the pointers passed around
 * are mostly borrowed from the parent. Placement tests register the node before checking, because
 * registration is what copies position and direction into the light data.
 */
#include "TestSupport.h"

#include "document/CVexelDeserializer.h"
#include "document/VexelTags.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelLightSceneNode.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/CVexelNodeFactory.h"
#include "nodes/VexelNodeTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace irr;
using namespace prismora;

namespace
{

// Expected content of a light's creation chunk. The defaults differ from what a newly built light
// holds (spot instead of point, no shadows instead of shadows, radius 20 instead of 50), so a
// field the reader skips shows up as a mismatch.
struct SLightPayload
{
	core::aabbox3df Box = core::aabbox3df(-1, -2, -3, 1, 2, 3);
	s32 Type = video::ELT_SPOT;
	video::SColorf Diffuse = video::SColorf(0.1f, 0.2f, 0.3f, 0.4f);
	video::SColorf Specular = video::SColorf(0.5f, 0.6f, 0.7f, 0.8f);
	bool CastShadows = false;
	core::vector3df Direction = core::vector3df(0, -1, 0);
	f32 Radius = 20.0f;

	// The stream carries no field names, so the order here must match the order in which the node
	// reads: box, type, diffuse, specular, shadow flag, direction, radius. Swapping two floats
	// would still parse and give wrong values.
	void write(CVexelSerializer& w) const
	{
		w.writeBox(Box);
		w.writeInt(Type);
		for (f32 v : { Diffuse.r, Diffuse.g, Diffuse.b, Diffuse.a })
			w.writeFloat(v);
		for (f32 v : { Specular.r, Specular.g, Specular.b, Specular.a })
			w.writeFloat(v);
		w.writeBool(CastShadows);
		w.writeVector3(Direction);
		w.writeFloat(Radius);
	}
};

// Writes the fields that precede a node's creation chunk. Type, id, name and the first vector vary
// per record; the remaining values are fixed because the light tests don't depend on them.
void writeHeader(CVexelSerializer& w, u32 type, s32 id, const char* name, const core::vector3df& position)
{
	w.writeUInt(type);
	w.writeInt(id);
	w.writeString(name);
	w.writeVector3(position);
	w.writeVector3(core::vector3df(0, 0, 0));
	w.writeVector3(core::vector3df(1, 1, 1));
	w.writeBool(true);
	w.writeInt(1);
}

// Compares channel by channel with float tolerance. A failure is reported at a line inside this
// helper, so the label is what tells the caller's colours apart.
void expectColor(const video::SColorf& actual, const video::SColorf& expected, const char* what)
{
	EXPECT_FLOAT_EQ(actual.r, expected.r) << what;
	EXPECT_FLOAT_EQ(actual.g, expected.g) << what;
	EXPECT_FLOAT_EQ(actual.b, expected.b) << what;
	EXPECT_FLOAT_EQ(actual.a, expected.a) << what;
}

class LightNodeTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Device = test::createNullDevice();
		ASSERT_TRUE(Device);
		Manager = Device->getSceneManager();
		Root = Manager->getRootSceneNode();
	}
	void TearDown() override { Device->drop(); }

	// Wraps the payload in a complete node tree, reads it into Root and returns the resulting
	// light, or null if none was made or it has another class. The light stays owned by its
	// parent, so callers must not drop it. Non-fatal checks are used because ASSERT macros need a
	// function returning void.
	CVexelLightSceneNode* readLight(const SLightPayload& payload, const core::vector3df& position)
	{
		const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
			w.beginChunk(VEXEL_TAG_NODE_TREE);
			w.beginChunk(VEXEL_TAG_NODE);
			// The outer record stands for the scene root. The light is nested inside it because
			// the reader is given the existing Root and adds the inner record as its child.
			writeHeader(w, MAKE_IRR_ID('s', 'm', 'g', 'r'), -1, "root", core::vector3df(0, 0, 0));
			w.beginChunk(VEXEL_TAG_NODE);
			writeHeader(w, VEXEL_NODE_LIGHT, 8, "lamp", position);
			w.beginChunk(VEXEL_TAG_NODE_CREATION);
			payload.write(w);
			// Chunks close innermost first: creation data, lamp node, root node, tree.
			w.endChunk();
			w.endChunk();
			w.endChunk();
			w.endChunk();
		});
		io::IReadFile* file = test::createReadFile(Device, bytes);
		CVexelDeserializer* reader = new CVexelDeserializer(file, Device, 0);
		// The reader keeps using the file after this, so it relies on the reader holding its own
		// reference.
		file->drop();
		EXPECT_EQ(reader->readChunkHeader(), VEXEL_TAG_NODE_TREE);
		reader->readNodeTree(Root, Manager);
		// Ending exactly at the file size shows the light consumed its whole payload and no more;
		// a missing or extra field would shift this position.
		EXPECT_EQ(reader->getPosition(), reader->getFileSize());
		reader->drop();
		if (Root->getChildren().empty())
		{
			ADD_FAILURE() << "no node created";
			return 0;
		}
		// New children are appended, so the last one is the light just read even when a test calls
		// this repeatedly and earlier lights are still under Root.
		CVexelLightSceneNode* light = dynamic_cast<CVexelLightSceneNode*>(*Root->getChildren().getLast());
		EXPECT_TRUE(light) << "wrong class";
		return light;
	}

	// Mimics an editor changing properties: the full list is taken from the node, altered, then
	// written back. Untouched properties therefore arrive too, with their current values, and the
	// node has to cope with that.
	void writeProperties(scene::ISceneNode* node, const std::function<void(io::IAttributes*)>& change)
	{
		io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
		node->serializeAttributes(attributes, 0);
		change(attributes);
		node->deserializeAttributes(attributes, 0);
		attributes->drop();
	}

	// Returns a borrowed pointer that is valid while the light stays under Root. The defaults give
	// white and radius 50.
	CVexelLightSceneNode* addLight(const core::vector3df& position = core::vector3df(0, 0, 0),
		const video::SColorf& color = video::SColorf(1, 1, 1), f32 radius = 50.0f)
	{
		CVexelLightSceneNode* light = new CVexelLightSceneNode(Root, Manager, -1, position, color, radius);
		light->drop(); // the parent holds it
		return light;
	}

	IrrlichtDevice* Device = 0;
	scene::ISceneManager* Manager = 0;
	scene::ISceneNode* Root = 0;
};

TEST_F(LightNodeTest, RecordGivesALightWithHeaderPositionAndPayload)
{
	const SLightPayload payload;
	CVexelLightSceneNode* light = readLight(payload, core::vector3df(4, 5, 6));
	ASSERT_TRUE(light);
	EXPECT_EQ(light->getType(), static_cast<scene::ESCENE_NODE_TYPE>(MAKE_IRR_ID('f', 'l', 'g', 'h')));
	EXPECT_EQ(light->getID(), 8);
	EXPECT_STREQ(light->getName(), "lamp");
	EXPECT_EQ(light->getPosition(), core::vector3df(4, 5, 6));
	EXPECT_EQ(light->getBoundingBox().MinEdge, payload.Box.MinEdge);
	EXPECT_EQ(light->getBoundingBox().MaxEdge, payload.Box.MaxEdge);
	const video::SLight& data = light->getLightData();
	EXPECT_EQ(data.Type, video::ELT_SPOT);
	expectColor(data.DiffuseColor, payload.Diffuse, "diffuse");
	expectColor(data.SpecularColor, payload.Specular, "specular");
	EXPECT_FALSE(light->getCastShadow());
	EXPECT_EQ(data.Direction, payload.Direction);
	EXPECT_FLOAT_EQ(light->getRadius(), 20.0f);
	// Attenuation isn't in the payload; it follows from the radius, here 1 / 20 = 0.05.
	EXPECT_FLOAT_EQ(data.Attenuation.Y, 0.05f);
	EXPECT_EQ(light->getMaterialCount(), 0u);
}

// Goes through the factory without any payload, so the values checked are purely those given at
// construction.
TEST_F(LightNodeTest, ReaderConstructsWithHalfTransparentWhiteAndRadius50)
{
	SVexelNodeHeader header;
	header.Type = VEXEL_NODE_LIGHT;
	header.Id = 3;
	header.Position = core::vector3df(1, 2, 3);
	SVexelCreatedNode created = CVexelNodeFactory::create(Root, Manager, header, 0);
	ASSERT_TRUE(created.Node);
	// Payload and Node are one object seen through two interfaces, so dropping Node is enough to
	// release both.
	EXPECT_EQ(created.Payload, dynamic_cast<IVexelSerializationSupport*>(created.Node));
	CVexelLightSceneNode* light = dynamic_cast<CVexelLightSceneNode*>(created.Node);
	ASSERT_TRUE(light);
	EXPECT_EQ(light->getID(), 3);
	EXPECT_EQ(light->getPosition(), core::vector3df(1, 2, 3));
	const f32 alpha = 128.0f / 255.0f;
	expectColor(light->getLightData().DiffuseColor, video::SColorf(1, 1, 1, alpha), "diffuse");
	// Specular is derived per channel as 0.7 × c + 0.3. White stays at 1, while alpha 128 / 255 ≈
	// 0.502 becomes about 0.651.
	expectColor(light->getLightData().SpecularColor, video::SColorf(1, 1, 1, 0.7f * alpha + 0.3f), "specular");
	EXPECT_FLOAT_EQ(light->getRadius(), 50.0f);
	EXPECT_EQ(light->getLightData().Attenuation, core::vector3df(0, 0.02f, 0));
	EXPECT_FLOAT_EQ(light->getBoundingBox().MaxEdge.X, 3.3333333f);
	EXPECT_FLOAT_EQ(light->getBoundingBox().MinEdge.Y, -3.3333333f);
	// The other SLight fields keep Irrlicht's defaults.
	EXPECT_EQ(light->getLightType(), video::ELT_POINT);
	EXPECT_TRUE(light->getCastShadow());
	EXPECT_FLOAT_EQ(light->getLightData().OuterCone, 45.0f);
	// The factory result carries a reference for the caller, unlike lights from addLight, which
	// has already given its own back.
	created.Node->drop();

	// Colour 0.2 gives specular 0.7 × 0.2 + 0.3.
	CVexelLightSceneNode* grey = addLight(core::vector3df(0, 0, 0), video::SColorf(0.2f, 0.2f, 0.2f, 1.0f), 10.0f);
	expectColor(grey->getLightData().SpecularColor, video::SColorf(0.44f, 0.44f, 0.44f, 1.0f), "grey specular");
}

TEST_F(LightNodeTest, TypesOutsideTheTableReadAsPointLights)
{
	// Irrlicht's light types run from 0 to 2, so 3 is the first value past the end. The value -1
	// covers the signed side, where a check of the upper bound alone would let it through.
	for (s32 stored : { 3, -1, 1000 })
	{
		SLightPayload payload;
		payload.Type = stored;
		CVexelLightSceneNode* light = readLight(payload, core::vector3df(0, 0, 0));
		ASSERT_TRUE(light);
		EXPECT_EQ(light->getLightType(), video::ELT_POINT) << stored;
	}
}

// Sends a light through writeData and readData without a node header. Both lights start from the
// same defaults and the source is then changed field by field, so a match on the copy can only
// come from the stream.
TEST_F(LightNodeTest, PayloadRoundTrip)
{
	CVexelLightSceneNode* source = addLight();
	source->setExtentBox(core::aabbox3df(-5, -5, -5, 6, 7, 8));
	source->setLightType(video::ELT_DIRECTIONAL);
	source->getLightData().DiffuseColor = video::SColorf(0.3f, 0.4f, 0.5f, 0.6f);
	source->getLightData().SpecularColor = video::SColorf(0.9f, 0.8f, 0.7f, 0.6f);
	source->enableCastShadow(false);
	source->getLightData().Direction = core::vector3df(0, 0, -1);
	source->setRadius(80.0f);

	const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
		w.beginChunk(VEXEL_TAG_NODE_CREATION);
		source->writeData(&w);
		w.endChunk();
	});
	io::IReadFile* file = test::createReadFile(Device, bytes);
	CVexelDeserializer* reader = new CVexelDeserializer(file, Device, 0);
	file->drop();
	ASSERT_EQ(reader->readChunkHeader(), VEXEL_TAG_NODE_CREATION);
	CVexelLightSceneNode* copy = addLight();
	copy->readData(reader);
	EXPECT_EQ(reader->getPosition(), reader->getFileSize());
	reader->drop();

	EXPECT_EQ(copy->getExtentBox().MaxEdge, core::vector3df(6, 7, 8));
	EXPECT_EQ(copy->getLightType(), video::ELT_DIRECTIONAL);
	expectColor(copy->getLightData().DiffuseColor, source->getLightData().DiffuseColor, "diffuse");
	expectColor(copy->getLightData().SpecularColor, source->getLightData().SpecularColor, "specular");
	EXPECT_FALSE(copy->getCastShadow());
	EXPECT_EQ(copy->getLightData().Direction, core::vector3df(0, 0, -1));
	EXPECT_FLOAT_EQ(copy->getRadius(), 80.0f);
	// The reader has to recompute this from the stored radius: 1 / 80 = 0.0125, against 0.02 for
	// the copy's initial radius of 50.
	EXPECT_FLOAT_EQ(copy->getLightData().Attenuation.Y, 1.0f / 80.0f);
}

// The linear term is 1 / radius, negative radii included: -4 gives -0.25. Zero, infinity and NaN
// need their own results, since plain division would yield infinity, zero or NaN.
TEST_F(LightNodeTest, RadiusSetsTheAttenuation)
{
	struct Case
	{
		f32 Radius;
		core::vector3df Attenuation;
	};
	const Case cases[] = {
		{ 50.0f, core::vector3df(0, 0.02f, 0) },
		{ 0.5f, core::vector3df(0, 2.0f, 0) },
		{ -4.0f, core::vector3df(0, -0.25f, 0) },
		// Kept finite: zero reaches (almost) nothing, an unbounded radius does not fall off.
		{ 0.0f, core::vector3df(0, 1000000.0f, 0) },
		{ std::numeric_limits<f32>::infinity(), core::vector3df(1, 0, 0) },
		{ std::numeric_limits<f32>::quiet_NaN(), core::vector3df(1, 0, 0) },
	};
	for (const Case& c : cases)
	{
		CVexelLightSceneNode* light = addLight();
		light->setRadius(c.Radius);
		// At 1000000 neighbouring floats lie 0.0625 apart, so the tolerance has no effect there
		// and the zero-radius case must match exactly.
		EXPECT_TRUE(light->getLightData().Attenuation.equals(c.Attenuation, 0.0001f)) << c.Radius;
		// A "Radius" property write recomputes the attenuation too.
		light->getLightData().Attenuation.set(7, 7, 7);
		// The radius written equals the one already held, so the 7, 7, 7 planted above disappears
		// only if the recompute happens on every write and not just on a change.
		writeProperties(light, [&](io::IAttributes* a) { a->setAttribute("Radius", c.Radius); });
		EXPECT_TRUE(light->getLightData().Attenuation.equals(c.Attenuation, 0.0001f)) << c.Radius;
	}
}

TEST_F(LightNodeTest, ColorPropertySetsBothColoursOnlyWhenChanged)
{
	// The specular colour is then set apart from what construction derives, so that an unwanted
	// overwrite can be seen.
	CVexelLightSceneNode* light = addLight(core::vector3df(0, 0, 0), video::SColorf(1, 0, 0, 1));
	light->getLightData().SpecularColor = video::SColorf(0.1f, 0.1f, 0.1f, 1);

	// Writing another property re-sends the unchanged "Color": the specular colour stays.
	writeProperties(light, [](io::IAttributes* a) {
		a->setAttribute("CastShadows", false);
		a->setAttribute("Position", core::vector3df(3, 0, 0));
	});
	expectColor(light->getLightData().SpecularColor, video::SColorf(0.1f, 0.1f, 0.1f, 1), "kept");
	EXPECT_FALSE(light->getCastShadow());
	EXPECT_EQ(light->getAbsolutePosition(), core::vector3df(3, 0, 0));

	// Here specular takes the colour unchanged, unlike at construction: green 0.5 stays 0.5, where
	// 0.7 × 0.5 + 0.3 would give 0.65.
	writeProperties(light, [](io::IAttributes* a) { a->setAttribute("Color", video::SColorf(0, 0.5f, 1, 1)); });
	expectColor(light->getLightData().DiffuseColor, video::SColorf(0, 0.5f, 1, 1), "diffuse");
	expectColor(light->getLightData().SpecularColor, video::SColorf(0, 0.5f, 1, 1), "specular");
}

// With the full attribute flag, attenuation is a stored property of its own and must win over the
// value derived from the radius. Radius 40 alone would give 0, 0.025, 0, which would lose the
// custom terms.
TEST_F(LightNodeTest, FullModeKeepsItsOwnAttenuation)
{
	CVexelLightSceneNode* source = addLight(core::vector3df(0, 0, 0), video::SColorf(0.5f, 0.5f, 0.5f, 1), 40.0f);
	source->setID(6);
	source->getLightData().Attenuation.set(1, 0.5f, 0.25f);
	source->getLightData().OuterCone = 30.0f;
	source->getLightData().AmbientColor = video::SColorf(0.1f, 0.2f, 0.3f, 1);
	source->setLightType(video::ELT_SPOT);
	io::SAttributeReadWriteOptions options;
	options.Flags = VEXEL_EARWF_FULL_ATTRIBUTES;
	io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
	source->serializeAttributes(attributes, &options);
	EXPECT_STREQ(attributes->getAttributeAsEnumeration("LightType"), "Spot");

	CVexelLightSceneNode* copy = addLight();
	copy->deserializeAttributes(attributes, &options);
	EXPECT_EQ(copy->getID(), 6);
	EXPECT_FLOAT_EQ(copy->getRadius(), 40.0f);
	EXPECT_EQ(copy->getLightData().Attenuation, core::vector3df(1, 0.5f, 0.25f));
	EXPECT_FLOAT_EQ(copy->getLightData().OuterCone, 30.0f);
	expectColor(copy->getLightData().AmbientColor, video::SColorf(0.1f, 0.2f, 0.3f, 1), "ambient");
	EXPECT_EQ(copy->getLightType(), video::ELT_SPOT);

	// Absent optional fields and id stay as they were.
	attributes->clear();
	// Only the radius is present now. In this mode it must not trigger the recompute to 1 / 10 =
	// 0.1 that a default property write does.
	attributes->addFloat("Radius", 10.0f);
	copy->setID(12);
	copy->deserializeAttributes(attributes, &options);
	EXPECT_EQ(copy->getID(), 12);
	EXPECT_EQ(copy->getLightData().Attenuation, core::vector3df(1, 0.5f, 0.25f));
	EXPECT_FLOAT_EQ(copy->getLightData().OuterCone, 30.0f);
	EXPECT_EQ(copy->getLightType(), video::ELT_SPOT);
	attributes->drop();
}

// Registration overwrites Direction from the node's rotation for spot and directional lights, and
// leaves it alone for point lights. Directional lights also get culling switched off and report an
// empty box, as they have no location to cull by.
TEST_F(LightNodeTest, RegistrationTakesPlacementFromTheNode)
{
	struct Case
	{
		video::E_LIGHT_TYPE Type;
		core::vector3df Direction;
		u32 Culling;
		bool EmptyBox;
	};
	// Rotated 90° about Y, the node's +Z points along +X.
	const Case cases[] = {
		{ video::ELT_POINT, core::vector3df(0, -1, 0), scene::EAC_BOX, false },
		{ video::ELT_SPOT, core::vector3df(1, 0, 0), scene::EAC_BOX, false },
		{ video::ELT_DIRECTIONAL, core::vector3df(1, 0, 0), scene::EAC_OFF, true },
	};
	for (const Case& c : cases)
	{
		CVexelLightSceneNode* light = addLight(core::vector3df(7, 8, 9));
		light->setRotation(core::vector3df(0, 90, 0));
		// setRotation changes only the relative transform. The absolute one has to be refreshed
		// before registration, or the direction would come from the unrotated node.
		light->updateAbsolutePosition();
		light->setLightType(c.Type);
		// Starts each case from a direction that no rotated result equals, so an unchanged value
		// is distinguishable from a derived one.
		light->getLightData().Direction = core::vector3df(0, -1, 0);
		light->OnRegisterSceneNode();
		EXPECT_TRUE(light->getLightData().Direction.equals(c.Direction, 0.0001f)) << c.Type;
		EXPECT_EQ(light->getAutomaticCulling(), c.Culling) << c.Type;
		const core::aabbox3df& box = light->getBoundingBox();
		EXPECT_EQ(box.MinEdge == core::vector3df(0, 0, 0) && box.MaxEdge == core::vector3df(0, 0, 0), c.EmptyBox)
			<< c.Type;
		// Position is checked just for the types that shine from a place.
		if (c.Type != video::ELT_DIRECTIONAL)
		{
			EXPECT_EQ(light->getLightData().Position, core::vector3df(7, 8, 9)) << c.Type;
		}
	}
}

// The same light is tested twice from one spot, so only the type can explain the different culling
// result.
TEST_F(LightNodeTest, DirectionalLightIsNeverCulled)
{
	CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(Root, Manager, -1, core::vector3df(0, 0, 0),
		core::vector3df(0, 0, 100));
	camera->drop();
	Manager->setActiveCamera(camera);
	camera->OnRegisterSceneNode();

	// The camera looks along +Z from the origin and the extent reaches only about 3.3 units from z
	// = -500, so the box lies wholly outside the view.
	CVexelLightSceneNode* light = addLight(core::vector3df(0, 0, -500)); // behind the camera
	light->OnRegisterSceneNode();
	EXPECT_TRUE(Manager->isCulled(light));
	light->setLightType(video::ELT_DIRECTIONAL);
	light->OnRegisterSceneNode();
	EXPECT_FALSE(Manager->isCulled(light));
	// Its stored extent is kept for when it becomes a point light again.
	light->setLightType(video::ELT_POINT);
	// No registration happens after the switch back, so the box has to follow the current type
	// right away instead of staying empty.
	EXPECT_FLOAT_EQ(light->getBoundingBox().MaxEdge.X, 3.3333333f);
}

TEST_F(LightNodeTest, RenderAddsTheLightToTheDriver)
{
	video::IVideoDriver* driver = Device->getVideoDriver();
	// Starts from an empty list so that count 1 and index 0 can only refer to this light.
	driver->deleteAllDynamicLights();
	CVexelLightSceneNode* light = addLight(core::vector3df(1, 2, 3), video::SColorf(0, 1, 0, 1), 25.0f);
	light->setDebugDataVisible(scene::EDS_BBOX); // the extent is drawn as well
	// Must come before render, because it brings the node's position into the light data that the
	// driver receives.
	light->OnRegisterSceneNode();
	light->render();
	ASSERT_EQ(driver->getDynamicLightCount(), 1u);
	const video::SLight& added = driver->getDynamicLight(0);
	EXPECT_EQ(added.Position, core::vector3df(1, 2, 3));
	EXPECT_FLOAT_EQ(added.Radius, 25.0f);
	expectColor(added.DiffuseColor, video::SColorf(0, 1, 0, 1), "added diffuse");
}

TEST_F(LightNodeTest, EditorModeLoadsTheIconOnce)
{
	CVexelLightSceneNode* light = addLight();
	// The editor parameter isn't set yet, so no icon may appear. This first pass also must not
	// stop a later one from loading it.
	light->OnRegisterSceneNode();
	EXPECT_FALSE(light->getIconTexture());

	video::IVideoDriver* driver = Device->getVideoDriver();
	video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(2, 2));
	// Registers a texture under the exact name the node will ask for, the icon folder plus the
	// file name, so the lookup finds it in the driver's cache and needs no file on disk. The
	// driver owns the texture; only the image is ours to drop.
	video::ITexture* icon = driver->addTexture("icons/~default_light.png", image);
	image->drop();
	Manager->getParameters()->setAttribute("IRR_Editor", true);
	Manager->getParameters()->setAttribute("IRR_Editor_Defaulttextures", "icons/");
	light->OnRegisterSceneNode();
	EXPECT_EQ(light->getIconTexture(), icon);
}

// Many of the values set here can't be derived from constructor arguments. Attenuation 1, 2, 3
// doesn't fit radius 30, for instance, so a clone that merely rebuilt the light from position,
// colour and radius would fail.
TEST_F(LightNodeTest, CloneCopiesTheLightAndIsIndependent)
{
	CVexelLightSceneNode* source = addLight(core::vector3df(1, 2, 3), video::SColorf(0.2f, 0.4f, 0.6f, 1), 30.0f);
	source->setID(4);
	source->setExtentBox(core::aabbox3df(-9, -9, -9, 9, 9, 9));
	source->setLightType(video::ELT_SPOT);
	source->getLightData().Attenuation.set(1, 2, 3);
	source->getLightData().SpecularColor = video::SColorf(0, 0, 1, 1);
	source->getLightData().AmbientColor = video::SColorf(0.5f, 0, 0, 1);
	source->getLightData().InnerCone = 12.0f;
	source->getLightData().Falloff = 5.0f;
	source->enableCastShadow(false);

	scene::ISceneNode* node = source->clone();
	ASSERT_TRUE(node);
	EXPECT_EQ(*Root->getChildren().getLast(), node);
	// Only the parent holds the clone; the caller gets a borrowed pointer and must not drop it.
	EXPECT_EQ(node->getReferenceCount(), 1);
	CVexelLightSceneNode* copy = dynamic_cast<CVexelLightSceneNode*>(node);
	ASSERT_TRUE(copy);
	EXPECT_EQ(copy->getID(), 4);
	EXPECT_EQ(copy->getPosition(), core::vector3df(1, 2, 3));
	EXPECT_EQ(copy->getExtentBox().MaxEdge, core::vector3df(9, 9, 9));
	const video::SLight& data = copy->getLightData();
	EXPECT_EQ(data.Type, video::ELT_SPOT);
	EXPECT_EQ(data.Attenuation, core::vector3df(1, 2, 3));
	EXPECT_FLOAT_EQ(data.Radius, 30.0f);
	expectColor(data.DiffuseColor, video::SColorf(0.2f, 0.4f, 0.6f, 1), "diffuse");
	expectColor(data.SpecularColor, video::SColorf(0, 0, 1, 1), "specular");
	expectColor(data.AmbientColor, video::SColorf(0.5f, 0, 0, 1), "ambient");
	EXPECT_FLOAT_EQ(data.InnerCone, 12.0f);
	EXPECT_FLOAT_EQ(data.Falloff, 5.0f);
	EXPECT_FALSE(data.CastShadows);

	// Changing the copy must leave the source alone, which shows that the light data is held by
	// value per node and not shared.
	copy->setRadius(5.0f);
	copy->getLightData().DiffuseColor = video::SColorf(1, 1, 1, 1);
	EXPECT_FLOAT_EQ(source->getRadius(), 30.0f);
	expectColor(source->getLightData().DiffuseColor, video::SColorf(0.2f, 0.4f, 0.6f, 1), "source diffuse");
}

} // namespace
