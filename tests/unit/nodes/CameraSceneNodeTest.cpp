/*
 * Tests the camera node on a null device: reading and writing its document payload, its property
 * sets, the matrices it derives, cloning, the search for the active camera and the passing of
 * events to animators. Document tests serialize bytes in memory and read them back through the
 * deserializer, either as a whole node tree or as a bare creation chunk. Matrix tests compare the
 * camera's result with a reference built directly by Irrlicht's matrix functions. The fixture
 * gives each test a fresh device, whose scene root owns the cameras; the last test does without
 * both to cover a camera that has no driver.
 */
#include "TestSupport.h"
#include "engine/CRecordingAnimator.h"

#include "document/CVexelDeserializer.h"
#include "document/VexelTags.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelLightSceneNode.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/VexelNodeTypes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace irr;
using namespace prismora;

namespace
{

const f32 SCREEN_ASPECT = 800.0f / 600.0f; // the null device's screen

// The creation payload of a camera record. Its default values differ from the camera's own
// defaults (field of view 0.9 against 1.2566, far plane 800 against 3000), so a field that the
// reader skips shows up as a mismatch.
struct SCameraPayload
{
	core::aabbox3df Box = core::aabbox3df(-2, -3, -4, 2, 3, 4);
	core::vector3df Target = core::vector3df(5, 6, 7);
	core::vector3df UpVector = core::vector3df(0, 0, 1);
	f32 Fovy = 0.9f;
	f32 Aspect = 1.6f;
	f32 ZNear = 0.5f;
	f32 ZFar = 800.0f;
	bool Active = true;

	// The fields carry no names in the stream; only their order identifies them. Swapping two
	// floats here would still read without error but land in the wrong members.
	void write(CVexelSerializer& w) const
	{
		w.writeBox(Box);
		w.writeVector3(Target);
		w.writeVector3(UpVector);
		w.writeFloat(Fovy);
		w.writeFloat(Aspect);
		w.writeFloat(ZNear);
		w.writeFloat(ZFar);
		w.writeBool(Active);
	}
};

// Writes the header that root and child records share. It is positional too, so this order has to
// match what the node tree reader expects.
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

// Reference projection for comparisons. The field of view is in radians, and the left-handed form
// matches Irrlicht's axes.
core::matrix4 perspective(f32 fovy, f32 aspect, f32 zNear, f32 zFar)
{
	core::matrix4 m;
	m.buildProjectionMatrixPerspectiveFovLH(fovy, aspect, zNear, zFar);
	return m;
}

core::matrix4 lookAt(const core::vector3df& position, const core::vector3df& target, const core::vector3df& up)
{
	core::matrix4 m;
	m.buildCameraLookAtMatrixLH(position, target, up);
	return m;
}

bool insideFrustum(const scene::SViewFrustum& frustum, const core::vector3df& point)
{
	// The frustum's planes face outward, so a point in front of any one of them is outside. A
	// point exactly on a plane counts as inside.
	for (u32 i = 0; i < scene::SViewFrustum::VF_PLANE_COUNT; ++i)
		if (frustum.planes[i].classifyPointRelation(point) == core::ISREL3D_FRONT)
			return false;
	return true;
}

class CameraNodeTest : public ::testing::Test
{
protected:
	// A fatal failure here makes the test framework skip the test body, so tests can use the
	// pointers without checking them.
	void SetUp() override
	{
		Device = test::createNullDevice();
		ASSERT_TRUE(Device);
		Manager = Device->getSceneManager();
		Root = Manager->getRootSceneNode();
	}
	void TearDown() override { Device->drop(); }

	//! Reads a node tree whose root record holds one child record with the given type and payload.
	void readRecord(u32 type, const core::vector3df& position, const std::function<void(CVexelSerializer&)>& payload)
	{
		const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
			w.beginChunk(VEXEL_TAG_NODE_TREE);
			w.beginChunk(VEXEL_TAG_NODE);
			// This record stands for the scene root, which exists already; the child record below
			// is the one that makes a node.
			writeHeader(w, MAKE_IRR_ID('s', 'm', 'g', 'r'), -1, "root", core::vector3df(0, 0, 0));
			w.beginChunk(VEXEL_TAG_NODE);
			writeHeader(w, type, 42, "viewpoint", position);
			w.beginChunk(VEXEL_TAG_NODE_CREATION);
			payload(w);
			// The chunks close innermost first: creation data, child node, root node, tree.
			w.endChunk();
			w.endChunk();
			w.endChunk();
			w.endChunk();
		});
		io::IReadFile* file = test::createReadFile(Device, bytes);
		CVexelDeserializer* reader = new CVexelDeserializer(file, Device, 0);
		// The reader goes on using the file after this, through the reference it holds.
		file->drop();
		// A fatal assertion leaves only this helper, not the calling test, which is why readCamera
		// checks for itself that a node was made.
		ASSERT_EQ(reader->readChunkHeader(), VEXEL_TAG_NODE_TREE);
		reader->readNodeTree(Root, Manager);
		// Ending exactly at the end of the file shows that the payload was read neither short nor
		// long.
		EXPECT_EQ(reader->getPosition(), reader->getFileSize());
		reader->drop();
	}

	//! Camera read from a record with the payload; 0 (and a failure) if none was made.
	CVexelCameraSceneNode* readCamera(const SCameraPayload& payload)
	{
		readRecord(VEXEL_NODE_CAMERA, core::vector3df(1, 2, 3), [&](CVexelSerializer& w) { payload.write(w); });
		if (Root->getChildren().empty())
		{
			ADD_FAILURE() << "no node created";
			return 0;
		}
		// New children are appended, so the last one is the camera just read even when a test
		// reads several under the same root.
		scene::ISceneNode* node = *Root->getChildren().getLast();
		CVexelCameraSceneNode* camera = dynamic_cast<CVexelCameraSceneNode*>(node);
		EXPECT_TRUE(camera) << "wrong class";
		return camera;
	}

	//! Reads a property set, lets change edit it, and writes it back, as the script property functions do.
	void writeProperties(scene::ISceneNode* node, const std::function<void(io::IAttributes*)>& change)
	{
		io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
		// The set holds the node's other properties as well, so the write below hands back
		// unchanged values along with the edited one. CustomAspectSurvivesOtherPropertyWrites
		// depends on this.
		node->serializeAttributes(attributes, 0);
		change(attributes);
		node->deserializeAttributes(attributes, 0);
		attributes->drop();
	}

	std::string aspectLiteral(scene::ISceneNode* node)
	{
		io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
		node->serializeAttributes(attributes, 0);
		// Copied into a string because the returned text belongs to the attribute set, which is
		// dropped on the next line.
		const std::string literal = attributes->getAttributeAsEnumeration("AspectRatio");
		attributes->drop();
		return literal;
	}

	CVexelCameraSceneNode* addCamera(const core::vector3df& position = core::vector3df(0, 0, 0),
		const core::vector3df& target = core::vector3df(0, 0, 100), scene::ISceneNode* parent = 0)
	{
		// A null parent means the scene root, so tests name a parent only when they need a deeper
		// tree.
		CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(parent ? parent : Root, Manager, -1, position, target);
		camera->drop(); // the parent holds it
		return camera;
	}

	// The only reference the fixture owns. The manager and the root belong to the device and are
	// gone once TearDown drops it.
	IrrlichtDevice* Device = 0;
	scene::ISceneManager* Manager = 0;
	scene::ISceneNode* Root = 0;
};

TEST_F(CameraNodeTest, RecordGivesACameraWithHeaderPositionAndPayload)
{
	const SCameraPayload payload;
	CVexelCameraSceneNode* camera = readCamera(payload);
	ASSERT_TRUE(camera);
	EXPECT_EQ(camera->getType(), static_cast<scene::ESCENE_NODE_TYPE>(MAKE_IRR_ID('f', 'c', 'a', 'm')));
	// The node has a type of its own, so a search for Irrlicht's camera type does not find it.
	EXPECT_NE(camera->getType(), scene::ESNT_CAMERA);
	EXPECT_EQ(camera->getID(), 42);
	EXPECT_STREQ(camera->getName(), "viewpoint");
	EXPECT_EQ(camera->getPosition(), core::vector3df(1, 2, 3));
	EXPECT_EQ(camera->getBoundingBox().MinEdge, payload.Box.MinEdge);
	EXPECT_EQ(camera->getBoundingBox().MaxEdge, payload.Box.MaxEdge);
	EXPECT_EQ(camera->getTarget(), payload.Target);
	EXPECT_EQ(camera->getUpVector(), payload.UpVector);
	EXPECT_FLOAT_EQ(camera->getFOV(), payload.Fovy);
	EXPECT_FLOAT_EQ(camera->getAspectRatio(), payload.Aspect);
	EXPECT_FALSE(camera->isAutoAspect());
	EXPECT_FLOAT_EQ(camera->getNearValue(), payload.ZNear);
	EXPECT_FLOAT_EQ(camera->getFarValue(), payload.ZFar);
	EXPECT_TRUE(camera->isActive());
	// The matrix has to be rebuilt from the payload; one left from the constructor would still
	// hold the default angle and planes.
	EXPECT_TRUE(camera->getProjectionMatrix().equals(perspective(0.9f, 1.6f, 0.5f, 800.0f)));
}

TEST_F(CameraNodeTest, CameraDefaults)
{
	CVexelCameraSceneNode* camera = addCamera(core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
	EXPECT_EQ(camera->getUpVector(), core::vector3df(0, 1, 0));
	// In degrees this is 72, the value the property set shows to scripts.
	EXPECT_FLOAT_EQ(camera->getFOV(), 1.2566371f);
	EXPECT_FLOAT_EQ(camera->getAspectRatio(), SCREEN_ASPECT);
	EXPECT_FLOAT_EQ(camera->getNearValue(), 1.0f);
	EXPECT_FLOAT_EQ(camera->getFarValue(), 3000.0f);
	EXPECT_FALSE(camera->isActive());
	EXPECT_TRUE(camera->isAutoAspect());
	EXPECT_TRUE(camera->isInputReceiverEnabled());
	EXPECT_FALSE(camera->getTargetAndRotationBinding());
	EXPECT_EQ(camera->getMaterialCount(), 0u);
	// Box of the 10 × 10 icon: ±(10 + 10) / 6.
	EXPECT_FLOAT_EQ(camera->getBoundingBox().MaxEdge.X, 3.3333333f);
	EXPECT_FLOAT_EQ(camera->getBoundingBox().MinEdge.Z, -3.3333333f);
	// A width of 0 is raised to 1, and the box follows the new size: (1 + 8) / 6 = 1.5.
	camera->setIconSize(0, 8);
	EXPECT_EQ(camera->getIconSize(), core::dimension2df(1, 8));
	EXPECT_FLOAT_EQ(camera->getBoundingBox().MaxEdge.Y, 1.5f);
}

TEST_F(CameraNodeTest, PayloadAspectDecidesTheAutomaticAspect)
{
	struct Case
	{
		f32 Stored;
		bool Auto;
		f32 Aspect;
	};
	// A stored aspect within a tiny tolerance of zero, on either side, means automatic and yields
	// the screen's 800 / 600. Other values are taken as they are and turn the automatic aspect
	// off.
	const Case cases[] = {
		{ 0.0f, true, SCREEN_ASPECT },
		{ 0.0000005f, true, SCREEN_ASPECT },
		{ -0.0000005f, true, SCREEN_ASPECT },
		{ 1.6f, false, 1.6f },
		{ 16.0f / 9.0f, false, 16.0f / 9.0f },
	};
	for (const Case& c : cases)
	{
		SCameraPayload payload;
		payload.Aspect = c.Stored;
		CVexelCameraSceneNode* camera = readCamera(payload);
		ASSERT_TRUE(camera);
		EXPECT_EQ(camera->isAutoAspect(), c.Auto) << c.Stored;
		EXPECT_FLOAT_EQ(camera->getAspectRatio(), c.Aspect) << c.Stored;
		// The expected matrix uses the aspect that was decided, not the stored one; a stored 0
		// would have no usable projection.
		EXPECT_TRUE(camera->getProjectionMatrix().equals(perspective(payload.Fovy, c.Aspect, payload.ZNear, payload.ZFar)))
			<< c.Stored;
	}
}

TEST_F(CameraNodeTest, PayloadRoundTrip)
{
	struct Case
	{
		f32 Aspect;
		bool Auto;
		bool Active;
	};
	// An automatic aspect is written as 0, so it comes back automatic whatever the screen gave.
	const Case cases[] = { { 1.6f, false, true }, { 2.5f, true, false } };
	for (const Case& c : cases)
	{
		CVexelCameraSceneNode* source = addCamera(core::vector3df(1, 1, 1), core::vector3df(4, -2, 9));
		// Gives a box of (4 + 8) / 6 = 2 instead of the default 3.33, so the box comparison below
		// cannot pass by chance.
		source->setIconSize(4, 8);
		source->setUpVector(core::vector3df(1, 0, 0));
		source->setFOV(0.7f);
		source->setNearValue(2.0f);
		source->setFarValue(500.0f);
		source->setAspectRatio(c.Aspect);
		source->setAutoAspect(c.Auto);
		source->setActive(c.Active);

		// Only the creation chunk is written, without a node header, so id, name and position play
		// no part here.
		const std::vector<u8> bytes = test::writeBytes([&](CVexelSerializer& w) {
			w.beginChunk(VEXEL_TAG_NODE_CREATION);
			source->writeData(&w);
			w.endChunk();
		});
		io::IReadFile* file = test::createReadFile(Device, bytes);
		CVexelDeserializer* reader = new CVexelDeserializer(file, Device, 0);
		file->drop();
		ASSERT_EQ(reader->readChunkHeader(), VEXEL_TAG_NODE_CREATION);
		// A camera with default values, so the values that match the source below must have come
		// from the data.
		CVexelCameraSceneNode* copy = addCamera();
		copy->readData(reader);
		EXPECT_EQ(reader->getPosition(), reader->getFileSize());
		reader->drop();

		EXPECT_EQ(copy->getBoundingBox().MaxEdge, source->getBoundingBox().MaxEdge);
		EXPECT_EQ(copy->getTarget(), source->getTarget());
		EXPECT_EQ(copy->getUpVector(), source->getUpVector());
		EXPECT_FLOAT_EQ(copy->getFOV(), 0.7f);
		EXPECT_FLOAT_EQ(copy->getNearValue(), 2.0f);
		EXPECT_FLOAT_EQ(copy->getFarValue(), 500.0f);
		EXPECT_EQ(copy->isAutoAspect(), c.Auto);
		// In the second case the source's 2.5 is lost on purpose: it is stored as 0 and comes back
		// as 800 / 600.
		EXPECT_FLOAT_EQ(copy->getAspectRatio(), c.Auto ? SCREEN_ASPECT : c.Aspect);
		EXPECT_EQ(copy->isActive(), c.Active);
	}
}

TEST_F(CameraNodeTest, AspectRatioLiterals)
{
	struct Case
	{
		const char* Literal;
		f32 Aspect;
	};
	const Case cases[] = {
		{ "4:3", 1.3333334f },
		{ "16:9", 1.7777778f },
		{ "3:2", 1.5f },
		{ "2:1", 2.0f },
		{ "2.35:1", 2.35f },
		{ "1:1", 1.0f },
	};
	for (const Case& c : cases)
	{
		CVexelCameraSceneNode* camera = addCamera();
		// Makes sure that the camera starts out automatic, so that the literal is what turns it
		// off.
		ASSERT_TRUE(camera->isAutoAspect());
		writeProperties(camera, [&](io::IAttributes* a) { a->setAttribute("AspectRatio", c.Literal); });
		EXPECT_FALSE(camera->isAutoAspect()) << c.Literal;
		EXPECT_FLOAT_EQ(camera->getAspectRatio(), c.Aspect) << c.Literal;
		// The way back has to find the same table entry from the ratio: 2.35 must give "2.35:1"
		// again, not the automatic literal.
		EXPECT_EQ(aspectLiteral(camera), c.Literal);
		EXPECT_TRUE(camera->getProjectionMatrix().equals(perspective(camera->getFOV(), c.Aspect, 1.0f, 3000.0f)))
			<< c.Literal;
	}
}

TEST_F(CameraNodeTest, AspectRatioAutomaticAndUnknownLiterals)
{
	CVexelCameraSceneNode* camera = addCamera();
	EXPECT_EQ(aspectLiteral(camera), "Auto (screen resolution)");

	// The automatic aspect is switched off first, so that the write below has something to turn
	// back on.
	camera->setAutoAspect(false);
	camera->setAspectRatio(16.0f / 9.0f);
	writeProperties(camera, [](io::IAttributes* a) { a->setAttribute("AspectRatio", "Auto (screen resolution)"); });
	EXPECT_TRUE(camera->isAutoAspect());
	EXPECT_FLOAT_EQ(camera->getAspectRatio(), SCREEN_ASPECT);

	// A literal outside the table (or a missing attribute) changes nothing.
	camera->setAutoAspect(false);
	camera->setAspectRatio(2.0f);
	// Neither the mode nor the ratio may change: 5:4 would be 1.25, but it has no table entry, so
	// the 2.0 stays.
	writeProperties(camera, [](io::IAttributes* a) { a->setAttribute("AspectRatio", "5:4"); });
	EXPECT_FALSE(camera->isAutoAspect());
	EXPECT_FLOAT_EQ(camera->getAspectRatio(), 2.0f);
}

TEST_F(CameraNodeTest, CustomAspectSurvivesOtherPropertyWrites)
{
	// 1.6 is no table value, so it is written as "Auto": writing that back must not make it automatic.
	CVexelCameraSceneNode* camera = addCamera();
	camera->setAutoAspect(false);
	camera->setAspectRatio(1.6f);
	EXPECT_EQ(aspectLiteral(camera), "Auto (screen resolution)");
	// Only the far plane is edited, yet the aspect literal is written back too. At 16:9 the camera
	// reports its own literal, so receiving "Auto" is a change and takes effect; at 1.6 it already
	// reports "Auto", so the same text means unchanged. A script therefore cannot make a camera
	// with such a custom ratio automatic through this property alone.
	writeProperties(camera, [](io::IAttributes* a) { a->setAttribute("FarPlane", 900.0f); });
	EXPECT_FALSE(camera->isAutoAspect());
	EXPECT_FLOAT_EQ(camera->getAspectRatio(), 1.6f);
	EXPECT_FLOAT_EQ(camera->getFarValue(), 900.0f);
	EXPECT_TRUE(camera->getProjectionMatrix().equals(perspective(camera->getFOV(), 1.6f, 1.0f, 900.0f)));
}

TEST_F(CameraNodeTest, PlayerPropertiesReadAndWrite)
{
	CVexelCameraSceneNode* camera = addCamera(core::vector3df(1, 2, 3));
	writeProperties(camera, [](io::IAttributes* a) {
		// Runs before the edits, so it checks the values the camera reports: 1.2566371 radians
		// come out as 72 degrees.
		EXPECT_FLOAT_EQ(a->getAttributeAsFloat("FieldOfView_Degrees"), 1.2566371f * 57.29578f);
		EXPECT_EQ(a->getAttributeAsVector3d("Position"), core::vector3df(1, 2, 3));
		a->setAttribute("FieldOfView_Degrees", 90.0f);
		a->setAttribute("Target", core::vector3df(9, 8, 7));
		a->setAttribute("UpVector", core::vector3df(0, 0, 1));
		a->setAttribute("NearPlane", 0.25f);
		a->setAttribute("Active", true);
		a->setAttribute("Position", core::vector3df(4, 5, 6));
	});
	EXPECT_FLOAT_EQ(camera->getFOV(), 1.5707963f);
	EXPECT_EQ(camera->getTarget(), core::vector3df(9, 8, 7));
	EXPECT_EQ(camera->getUpVector(), core::vector3df(0, 0, 1));
	EXPECT_FLOAT_EQ(camera->getNearValue(), 0.25f);
	EXPECT_TRUE(camera->isActive());
	// No call to updateAbsolutePosition is made here; deserializing has to bring the absolute
	// position up to date itself.
	EXPECT_EQ(camera->getAbsolutePosition(), core::vector3df(4, 5, 6));
	// The small tolerance allows for rounding in the conversion from degrees to radians.
	EXPECT_TRUE(camera->getProjectionMatrix().equals(perspective(1.5707963f, SCREEN_ASPECT, 0.25f, 3000.0f), 0.00001f));
}

TEST_F(CameraNodeTest, FullModeRoundTripKeepsTheIdWhenAbsent)
{
	CVexelCameraSceneNode* source = addCamera(core::vector3df(1, 2, 3), core::vector3df(3, 3, 3));
	source->setID(5);
	source->setFOV(0.8f);
	source->setFarValue(1200.0f);
	source->bindTargetAndRotation(true);
	io::SAttributeReadWriteOptions options;
	options.Flags = VEXEL_EARWF_FULL_ATTRIBUTES;
	io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
	source->serializeAttributes(attributes, &options);
	// The full set stores the angle in radians as "Fovy". The degree form belongs to the script
	// properties, and having both would leave two sources for one value.
	EXPECT_FALSE(attributes->existsAttribute("FieldOfView_Degrees"));

	CVexelCameraSceneNode* copy = addCamera();
	copy->deserializeAttributes(attributes, &options);
	EXPECT_EQ(copy->getID(), 5);
	EXPECT_EQ(copy->getTarget(), core::vector3df(3, 3, 3));
	EXPECT_FLOAT_EQ(copy->getFOV(), 0.8f);
	EXPECT_FLOAT_EQ(copy->getFarValue(), 1200.0f);
	EXPECT_TRUE(copy->getTargetAndRotationBinding());
	EXPECT_TRUE(copy->getProjectionMatrix().equals(perspective(0.8f, SCREEN_ASPECT, 1.0f, 1200.0f)));

	copy->setID(77);
	// Leaves a set with nothing but the angle. Reading a missing "Id" from an attribute set gives
	// 0, so the node must test for its presence or it would overwrite the 77.
	attributes->clear();
	attributes->addFloat("Fovy", 0.6f);
	copy->deserializeAttributes(attributes, &options);
	EXPECT_EQ(copy->getID(), 77);
	attributes->drop();
}

TEST_F(CameraNodeTest, ProjectionFollowsEverySetter)
{
	CVexelCameraSceneNode* camera = addCamera();
	// The setters are called one after another and the matrix is compared once, so a setter that
	// forgot to rebuild it would be hidden by a later one; the last call, for the far plane, is
	// the one proved directly.
	camera->setFOV(1.1f);
	camera->setAspectRatio(1.25f);
	camera->setNearValue(0.3f);
	camera->setFarValue(250.0f);
	EXPECT_TRUE(camera->getProjectionMatrix().equals(perspective(1.1f, 1.25f, 0.3f, 250.0f)));
	EXPECT_FALSE(camera->isOrthogonal());

	core::matrix4 ortho;
	ortho.buildProjectionMatrixOrthoLH(40, 30, 1, 100);
	camera->setProjectionMatrix(ortho, true);
	EXPECT_TRUE(camera->isOrthogonal());
	// Exact equality: a matrix given from outside is kept as it is and not recomputed from angle
	// and planes.
	EXPECT_EQ(camera->getProjectionMatrix(), ortho);
}

TEST_F(CameraNodeTest, ViewMatrixRegistrationRules)
{
	const core::vector3df position(1, 2, 3);
	struct Case
	{
		const char* What;
		core::vector3df Target;
		core::vector3df Up;
		core::vector3df ExpectedTarget;
		core::vector3df ExpectedUp;
	};
	// A look-at matrix needs a view direction of non-zero length and an up vector that is not
	// parallel to it; otherwise its side axis is a zero vector. A target on the camera is moved by
	// 1 along X, from (1, 2, 3) to (2, 2, 3). For a vertical view the up vector gets 0.5 added to
	// X. The tolerance case shows that nearly equal positions are treated as equal: 1.0000005
	// becomes 2.0000005.
	const Case cases[] = {
		{ "plain", core::vector3df(1, 2, 100), core::vector3df(0, 1, 0), core::vector3df(1, 2, 100),
			core::vector3df(0, 1, 0) },
		{ "target on the camera", position, core::vector3df(0, 1, 0), core::vector3df(2, 2, 3), core::vector3df(0, 1, 0) },
		{ "target within tolerance", core::vector3df(1.0000005f, 2, 3), core::vector3df(0, 1, 0),
			core::vector3df(2.0000005f, 2, 3), core::vector3df(0, 1, 0) },
		// The up vector is normalised before the nudge: (0, 2, 0) becomes (0.5, 1, 0).
		{ "up along the view", core::vector3df(1, 12, 3), core::vector3df(0, 2, 0), core::vector3df(1, 12, 3),
			core::vector3df(0.5f, 1, 0) },
		{ "up against the view", core::vector3df(1, -8, 3), core::vector3df(0, 1, 0), core::vector3df(1, -8, 3),
			core::vector3df(0.5f, 1, 0) },
	};
	for (const Case& c : cases)
	{
		CVexelCameraSceneNode* camera = addCamera(position, c.Target);
		camera->setUpVector(c.Up);
		// Registration is the step that computes the view matrix and the frustum; the setters
		// above only store their values.
		camera->OnRegisterSceneNode();
		EXPECT_TRUE(camera->getViewMatrix().equals(lookAt(position, c.ExpectedTarget, c.ExpectedUp), 0.00001f)) << c.What;
		// The nudges are for the matrix only; the camera's fields stay as set.
		EXPECT_EQ(camera->getTarget(), c.Target) << c.What;
		EXPECT_EQ(camera->getUpVector(), c.Up) << c.What;
		EXPECT_EQ(camera->getViewFrustum()->cameraPosition, position) << c.What;
	}
}

TEST_F(CameraNodeTest, FrustumContainsWhatTheCameraLooksAt)
{
	// Looks along +X with the default planes, so the visible depth runs from 1 to 3000.
	CVexelCameraSceneNode* camera = addCamera(core::vector3df(0, 0, 0), core::vector3df(100, 0, 0));
	camera->OnRegisterSceneNode();
	const scene::SViewFrustum& frustum = *camera->getViewFrustum();
	EXPECT_TRUE(insideFrustum(frustum, core::vector3df(50, 0, 0)));
	EXPECT_FALSE(insideFrustum(frustum, core::vector3df(-50, 0, 0)));
	EXPECT_FALSE(insideFrustum(frustum, core::vector3df(5000, 0, 0))); // past the far plane
	// Lies at a right angle to the view. The default angle and a 4:3 aspect open about 44 degrees
	// to each side, so this is well outside.
	EXPECT_FALSE(insideFrustum(frustum, core::vector3df(0, 0, 50)));
}

TEST_F(CameraNodeTest, ActiveCameraRenderUsesItsCurrentPosition)
{
	// The scene manager renders the active camera before the nodes register, so render() must not use
	// last frame's view.
	CVexelCameraSceneNode* camera = addCamera(core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
	Manager->setActiveCamera(camera);
	// Builds a view from the origin, which is the stale one that render must replace.
	camera->OnRegisterSceneNode();
	camera->setPosition(core::vector3df(10, 0, 0));
	camera->updateAbsolutePosition();
	// There is no registration after the move, so the view can only be right if render recomputes
	// it.
	camera->render();
	EXPECT_TRUE(camera->getViewMatrix().equals(
		lookAt(core::vector3df(10, 0, 0), core::vector3df(0, 0, 100), core::vector3df(0, 1, 0)), 0.00001f));

	// An inactive camera outside editor mode leaves its matrices alone.
	CVexelCameraSceneNode* other = addCamera(core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
	other->OnRegisterSceneNode();
	const core::matrix4 view = other->getViewMatrix();
	other->setPosition(core::vector3df(0, 50, 0));
	other->updateAbsolutePosition();
	other->render();
	// Compared exactly, because the matrix must not be touched at all.
	EXPECT_EQ(other->getViewMatrix(), view);
}

TEST_F(CameraNodeTest, TargetAndRotationBinding)
{
	CVexelCameraSceneNode* camera = addCamera(core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
	camera->setRotation(core::vector3df(0, 90, 0));
	EXPECT_EQ(camera->getTarget(), core::vector3df(0, 0, 100)); // unbound: the target stays

	camera->bindTargetAndRotation(true);
	camera->setRotation(core::vector3df(0, 90, 0));
	// A quarter turn about Y takes +Z to +X, and the target is set one unit ahead of the camera.
	// The earlier distance of 100 is not kept.
	EXPECT_TRUE(camera->getTarget().equals(core::vector3df(1, 0, 0), 0.0001f));
	camera->setTarget(core::vector3df(0, 0, 5));
	EXPECT_TRUE(camera->getRotation().equals(core::vector3df(0, 0, 0), 0.0001f));
	camera->setTarget(core::vector3df(-5, 0, 0));
	// Looking along -X is a yaw of 270, not -90: the angles come back in the range from 0 to 360.
	EXPECT_TRUE(camera->getRotation().equals(core::vector3df(0, 270, 0), 0.0001f));
}

TEST_F(CameraNodeTest, EditorModeTurnsCullingOffAndLoadsTheIcon)
{
	CVexelCameraSceneNode* camera = addCamera();
	camera->setAutomaticCulling(scene::EAC_OFF);
	camera->OnRegisterSceneNode();
	// Outside editor mode registration sets box culling, whatever the caller chose before.
	EXPECT_EQ(camera->getAutomaticCulling(), static_cast<u32>(scene::EAC_BOX));
	EXPECT_FALSE(camera->getIconTexture());

	video::IVideoDriver* driver = Device->getVideoDriver();
	video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(2, 2));
	// Registers a texture under the very name the camera will ask for, the folder parameter
	// followed by the icon's file name. The driver then answers from its cache and no image file
	// is needed.
	video::ITexture* icon = driver->addTexture("icons/~default_cam.png", image);
	image->drop();
	ASSERT_TRUE(icon);
	Manager->getParameters()->setAttribute("IRR_Editor", true);
	// Has to end with the slash, since the texture name above is this text joined directly to the
	// file name.
	Manager->getParameters()->setAttribute("IRR_Editor_Defaulttextures", "icons/");
	camera->OnRegisterSceneNode();
	EXPECT_EQ(camera->getAutomaticCulling(), static_cast<u32>(scene::EAC_OFF));
	EXPECT_EQ(camera->getIconTexture(), icon);
}

TEST_F(CameraNodeTest, CloneCopiesTheCameraButNotTheStartFlag)
{
	CVexelCameraSceneNode* source = addCamera(core::vector3df(1, 2, 3), core::vector3df(7, 8, 9));
	source->setID(9);
	source->setName("eye");
	source->setIconSize(2, 4);
	source->setUpVector(core::vector3df(0, 0, 1));
	source->setFOV(0.6f);
	source->setAutoAspect(false);
	source->setAspectRatio(2.35f);
	source->setNearValue(0.2f);
	source->setFarValue(700.0f);
	source->setInputReceiverEnabled(false);
	source->bindTargetAndRotation(true);
	source->setActive(true);
	// Gives the source a computed view matrix and frustum, so that the comparisons with the copy
	// are not between untouched defaults.
	source->OnRegisterSceneNode();
	new CVexelLightSceneNode(source, Manager, 3, core::vector3df(0, 1, 0), video::SColorf(1, 0, 0), 10.0f);
	(*source->getChildren().begin())->drop();
	scene::ISceneNodeAnimator* animator = Manager->createRotationAnimator(core::vector3df(0, 1, 0));
	source->addAnimator(animator);
	animator->drop();

	scene::ISceneNode* node = source->clone();
	ASSERT_TRUE(node);
	EXPECT_EQ(node->getParent(), Root);
	EXPECT_EQ(*Root->getChildren().getLast(), node);
	// The caller gets a borrowed pointer and must not drop it, since that would take away the
	// parent's reference.
	EXPECT_EQ(node->getReferenceCount(), 1); // the parent's only
	CVexelCameraSceneNode* copy = dynamic_cast<CVexelCameraSceneNode*>(node);
	ASSERT_TRUE(copy);
	EXPECT_EQ(copy->getID(), 9);
	EXPECT_STREQ(copy->getName(), "eye");
	EXPECT_EQ(copy->getPosition(), core::vector3df(1, 2, 3));
	EXPECT_EQ(copy->getBoundingBox().MaxEdge, source->getBoundingBox().MaxEdge);
	EXPECT_EQ(copy->getTarget(), core::vector3df(7, 8, 9));
	EXPECT_EQ(copy->getUpVector(), core::vector3df(0, 0, 1));
	EXPECT_FLOAT_EQ(copy->getFOV(), 0.6f);
	EXPECT_FLOAT_EQ(copy->getAspectRatio(), 2.35f);
	EXPECT_FLOAT_EQ(copy->getNearValue(), 0.2f);
	EXPECT_FLOAT_EQ(copy->getFarValue(), 700.0f);
	EXPECT_EQ(copy->getViewMatrix(), source->getViewMatrix());
	EXPECT_EQ(copy->getProjectionMatrix(), source->getProjectionMatrix());
	EXPECT_EQ(copy->getViewFrustum()->cameraPosition, source->getViewFrustum()->cameraPosition);
	EXPECT_FALSE(copy->isInputReceiverEnabled());
	EXPECT_TRUE(copy->getTargetAndRotationBinding());
	EXPECT_FALSE(copy->isActive());
	// The copy comes back automatic although the source had it switched off, while the ratio of
	// 2.35 is carried over as a value, so the projection matrices still match.
	EXPECT_TRUE(copy->isAutoAspect());
	ASSERT_EQ(copy->getChildren().size(), 1u);
	EXPECT_EQ((*copy->getChildren().begin())->getType(), static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_LIGHT));
	EXPECT_EQ(copy->getAnimators().size(), 1u);

	// Changes to the copy must not reach back into the source.
	copy->setFOV(1.0f);
	copy->setTarget(core::vector3df(0, 0, 0));
	EXPECT_FLOAT_EQ(source->getFOV(), 0.6f);
	EXPECT_EQ(source->getTarget(), core::vector3df(7, 8, 9));
	EXPECT_TRUE(source->isActive());
	EXPECT_EQ(source->getChildren().size(), 1u);
	EXPECT_EQ(source->getAnimators().size(), 1u);
}

TEST_F(CameraNodeTest, FindActiveCameraTakesTheFirstInTreeOrder)
{
	EXPECT_EQ(CVexelCameraSceneNode::findActiveCameraNode(0), nullptr);
	EXPECT_EQ(CVexelCameraSceneNode::findActiveCameraNode(Root), nullptr);

	// root: [irrlicht camera, a (inactive): [a1 (active)], b (active)] → a1 comes first depth-first.
	Manager->addCameraSceneNode(Root);
	CVexelCameraSceneNode* a = addCamera();
	CVexelCameraSceneNode* a1 = addCamera(core::vector3df(0, 0, 0), core::vector3df(0, 0, 1), a);
	CVexelCameraSceneNode* b = addCamera();
	EXPECT_EQ(CVexelCameraSceneNode::findActiveCameraNode(Root), nullptr);
	b->setActive(true);
	EXPECT_EQ(CVexelCameraSceneNode::findActiveCameraNode(Root), b);
	// Being deeper in the tree does not matter: the children of an inactive camera are searched
	// before its next sibling, so a1 is met before b.
	a1->setActive(true);
	EXPECT_EQ(CVexelCameraSceneNode::findActiveCameraNode(Root), a1);
	// A node is tested before its children, so a now hides a1.
	a->setActive(true);
	EXPECT_EQ(CVexelCameraSceneNode::findActiveCameraNode(Root), a);
	// The search includes the node it starts from.
	EXPECT_EQ(CVexelCameraSceneNode::findActiveCameraNode(a1), a1);
}

TEST_F(CameraNodeTest, EventsGoToEnabledAnimatorsUntilOneConsumes)
{
	CVexelCameraSceneNode* camera = addCamera();
	std::vector<std::string> log;
	const struct
	{
		const char* Name;
		bool Enabled;
		bool Consumes;
	} animators[] = {
		{ "off", false, true },
		{ "passes", true, false },
		{ "takes", true, true },
		{ "after", true, true },
	};
	for (const auto& a : animators)
	{
		test::CRecordingAnimator* animator = new test::CRecordingAnimator(a.Name, &log, a.Enabled, a.Consumes);
		camera->addAnimator(animator);
		animator->drop();
	}
	SEvent event;
	event.EventType = EET_KEY_INPUT_EVENT;
	event.KeyInput.Key = KEY_KEY_W;
	event.KeyInput.PressedDown = true;
	event.KeyInput.Char = L'w';
	event.KeyInput.Shift = false;
	event.KeyInput.Control = false;
	EXPECT_TRUE(camera->OnEvent(event));
	EXPECT_EQ(test::joined(log), "passes,takes");

	log.clear();
	camera->setInputReceiverEnabled(false);
	// Switching the camera's input off stops the event before it reaches the animators, so it also
	// counts as not consumed.
	EXPECT_FALSE(camera->OnEvent(event));
	EXPECT_TRUE(log.empty());
}

TEST_F(CameraNodeTest, AnimatorRemovingItselfDuringAnEvent)
{
	CVexelCameraSceneNode* camera = addCamera();
	std::vector<std::string> log;
	bool destroyed = false;
	test::CRecordingAnimator* first = new test::CRecordingAnimator("first", &log, true, false);
	first->Destroyed = &destroyed;
	// Removes the animator from the list while OnEvent is walking that list. The walk must have
	// stepped past the entry, or hold what it needs, before it makes the call.
	first->OnEventHook = [camera, first]() { camera->removeAnimator(first); };
	camera->addAnimator(first);
	// Leaves the camera with the last reference, so the removal inside the hook can really destroy
	// the animator.
	first->drop();
	test::CRecordingAnimator* second = new test::CRecordingAnimator("second", &log, true, false);
	camera->addAnimator(second);
	second->drop();

	SEvent event;
	event.EventType = EET_USER_EVENT;
	event.UserEvent.UserData1 = 0;
	event.UserEvent.UserData2 = 0;
	EXPECT_FALSE(camera->OnEvent(event));
	// The second animator still gets the event, which shows that the removal did not break off the
	// walk.
	EXPECT_EQ(test::joined(log), "first,second");
	// Whatever reference the walk may hold during the call has to be released again, or the
	// animator would leak.
	EXPECT_TRUE(destroyed);
	EXPECT_EQ(camera->getAnimators().size(), 1u);
}

TEST(CameraWithoutDriverTest, AutomaticAspectKeepsTheAspect)
{
	// With neither parent nor scene manager there is no driver to ask for a screen size.
	CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(0, 0, -1);
	EXPECT_FLOAT_EQ(camera->getAspectRatio(), 1.3333334f);
	camera->setAspectRatio(2.0f);
	// With no screen to measure, a usable ratio stays as it is.
	camera->applyAutomaticAspect();
	EXPECT_FLOAT_EQ(camera->getAspectRatio(), 2.0f);
	// Zero cannot be kept, because the projection divides by the aspect; the camera falls back to
	// 4:3.
	camera->setAspectRatio(0.0f);
	camera->applyAutomaticAspect();
	EXPECT_FLOAT_EQ(camera->getAspectRatio(), 1.3333334f);
	EXPECT_TRUE(camera->getProjectionMatrix().equals(perspective(camera->getFOV(), 1.3333334f, 1.0f, 3000.0f)));
	// Nothing else holds this camera, so the drop destroys it.
	camera->drop();
}

} // namespace
