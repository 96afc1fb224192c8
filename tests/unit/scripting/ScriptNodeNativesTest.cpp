/*
 * Runs JavaScript snippets against a real scene and compares what the scene natives return, as
 * text, with the lines they log. The fixture builds nodes of known shape, id and animation, and
 * the tests are mostly tables of cases whose failing calls must give a fixed result and exactly
 * one log line. Script globals outlive a single run, so a test fetches its handles once and later
 * snippets use them. Cases of one table usually share a scene, so an earlier case can shape what a
 * later one sees. The last tests cover the natives' timing: collision response, removal between
 * frames, and removal while the scene is being animated.
 */
#include "ScriptTestSupport.h"

#include "behaviors/CVexelAnimatorCollisionResponse.h"
#include "document/CVexelSkinnedMesh.h"
#include "engine/CRecordingAnimator.h"
#include "engine/CSceneManagerExtension.h"
#include "engine/CWorldTriangleSelector.h"
#include "nodes/CVexel2DOverlayNode.h"
#include "nodes/CVexelAnimatedMeshSceneNode.h"
#include "nodes/CVexelMeshSceneNode.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace irr;

namespace prismora
{
namespace test
{
namespace
{

//! Runs a script from inside the scene's animation pass, as an ExecuteJavaScript action fired by a
//! trigger does.
class CScriptingAnimator : public scene::ISceneNodeAnimator
{
public:
	// The flag behind destroyed must outlive the animator, since the destructor writes through the
	// pointer.
	CScriptingAnimator(IScriptEngine* engine, const std::string& code, bool* destroyed)
		: Engine(engine), Code(code), Destroyed(destroyed)
	{
	}
	// Tells a test when the last reference has gone, which also shows that the node holding the
	// animator was freed.
	~CScriptingAnimator() override { *Destroyed = true; }
	void animateNode(scene::ISceneNode* node, u32 timeMs) override
	{
		// Empty code means the script has already fired, so later frames pass through without
		// effect.
		if (Code.empty())
			return;
		// The text is copied because the member is cleared before the script runs. The engine
		// needs a string that stays valid for the whole run, even when the script removes the node
		// this animator sits on.
		const std::string code = Code;
		// Once only, like a trigger.
		Code.clear();
		Engine->executeCode(code.c_str());
	}
	// Gives no copy, so one Destroyed flag never has to report for two animators.
	scene::ISceneNodeAnimator* createClone(scene::ISceneNode*, scene::ISceneManager*) override { return 0; }

private:
	IScriptEngine* Engine;
	std::string Code;
	bool* Destroyed;
};

//! The script fixture with helpers for building scenes of real node classes.
class ScriptNodeNativesTest : public ScriptFixture
{
protected:
	// The base set-up has to run first, because Device is read right after it.
	void SetUp() override
	{
		ScriptFixture::SetUp();
		Manager = Device->getSceneManager();
	}

	// Without a parent the node goes directly under the root. The scene owns the result, so
	// callers must not drop it, and the pointer is good only while the node stays in the scene.
	scene::ISceneNode* addEmpty(const char* name, s32 id, scene::ISceneNode* parent = 0)
	{
		scene::ISceneNode* node = Manager->addEmptySceneNode(parent, id);
		node->setName(name);
		return node;
	}

	//! A mesh of one quad per buffer (the count given).
	static scene::SMesh* createMesh(u32 buffers)
	{
		// The caller receives the creation reference and must drop the mesh once a node has taken
		// it.
		scene::SMesh* mesh = new scene::SMesh();
		for (u32 i = 0; i < buffers; ++i)
		{
			scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
			const video::SColor white(255, 255, 255, 255);
			// Three vertices and the indices 0, 2, 1 make a single triangle in each buffer, which
			// is enough to give the buffer a material and a bounding box.
			buffer->Vertices.push_back(video::S3DVertex(0, 0, 0, 0, 1, 0, white, 0, 0));
			buffer->Vertices.push_back(video::S3DVertex(1, 0, 0, 0, 1, 0, white, 1, 0));
			buffer->Vertices.push_back(video::S3DVertex(1, 0, 1, 0, 1, 0, white, 1, 1));
			const u16 indices[3] = { 0, 2, 1 };
			for (u16 index : indices)
				buffer->Indices.push_back(index);
			// The mesh's box is merged from the boxes of its buffers, so each buffer's box has to
			// be up to date before the mesh computes its own.
			buffer->recalculateBoundingBox();
			mesh->addMeshBuffer(buffer);
			// The mesh took its own reference in addMeshBuffer; dropping this one leaves the mesh
			// as sole owner.
			buffer->drop();
		}
		mesh->recalculateBoundingBox();
		return mesh;
	}

	//! A document mesh node with two materials.
	CVexelMeshSceneNode* addMeshNode(const char* name)
	{
		// One material comes with each buffer, so indices 0 and 1 are valid and 2 is the first one
		// out of range. The material tests depend on that count.
		scene::SMesh* mesh = createMesh(2);
		// Passing the root as parent attaches the node, so the scene keeps it alive after the drop
		// below. The id 3 shows up again in a handle's text, as in [node fmsh "mesh" id 3].
		CVexelMeshSceneNode* node = new CVexelMeshSceneNode(mesh, Manager->getRootSceneNode(), Manager, 3);
		mesh->drop();
		node->drop();
		node->setName(name);
		return node;
	}

	//! A skinned mesh of 100 frames with the ranges "walk" (10–30) and "run" (40–60 at speed 0.05).
	CVexelSkinnedMesh* createSkinnedMesh()
	{
		// The wrapper goes on using the inner mesh after the drop below, so from then on only the
		// wrapper's reference keeps it alive.
		scene::ISkinnedMesh* inner = Manager->createSkinnedMesh();
		CVexelSkinnedMesh* mesh = new CVexelSkinnedMesh(inner);
		inner->drop();
		scene::SSkinMeshBuffer* buffer = mesh->addMeshBuffer();
		const video::SColor white(255, 255, 255, 255);
		buffer->Vertices_Standard.push_back(video::S3DVertex(0, 0, 0, 0, 1, 0, white, 0, 0));
		buffer->Vertices_Standard.push_back(video::S3DVertex(1, 0, 0, 0, 1, 0, white, 1, 0));
		buffer->Vertices_Standard.push_back(video::S3DVertex(0, 0, 1, 0, 1, 0, white, 0, 1));
		for (u16 index : { 0, 2, 1 })
			buffer->Indices.push_back(index);
		buffer->recalculateBoundingBox();
		scene::ISkinnedMesh::SJoint* root = mesh->addJoint(0);
		root->Name = "root";
		// Keys at 0 and 100 set the length of the animation. The Animation test sees the whole of
		// it as frames 0 to 99.
		for (f32 frame : { 0.f, 100.f })
		{
			scene::ISkinnedMesh::SPositionKey* key = mesh->addPositionKey(root);
			key->frame = frame;
			key->position = core::vector3df(frame, 0, 0);
		}
		// Each of the three vertices of buffer 0 follows the single joint at full strength.
		for (u32 v = 0; v < 3; ++v)
		{
			scene::ISkinnedMesh::SWeight* weight = mesh->addWeight(root);
			weight->buffer_id = 0;
			weight->vertex_id = v;
			weight->strength = 1.0f;
		}
		// Joints, keys and weights must all be in place before this call, which prepares the mesh
		// for animation from them.
		mesh->finalize();
		// This is the speed that playing 'all' takes over. "walk" is given none of its own, so
		// choosing it keeps the node's speed, while "run" brings 0.05.
		mesh->setAnimationSpeed(0.025f);
		mesh->addAnimationRange("walk", 10, 30);
		const u32 run = mesh->addAnimationRange("run", 40, 60);
		mesh->getAnimationRange(run)->Speed = 0.05f;
		return mesh;
	}

	//! A document animated mesh node "hero" on the skinned mesh, playing frames 5–6 at speed 3, looping.
	CVexelAnimatedMeshSceneNode* addAnimatedNode()
	{
		CVexelSkinnedMesh* mesh = createSkinnedMesh();
		CVexelAnimatedMeshSceneNode* node = new CVexelAnimatedMeshSceneNode(mesh, Manager->getRootSceneNode(), Manager, 4);
		node->drop();
		mesh->drop();
		node->setName("hero");
		// Frames 5–6 and speed 3 match no range of the mesh, so a test can tell a node left alone
		// from one that was switched to a range.
		node->setFrameLoop(5, 6);
		node->setAnimationSpeed(3.f);
		node->setLoopMode(true);
		return node;
	}

	//! A document overlay node "overlay".
	CVexel2DOverlayNode* addOverlay()
	{
		// The scene holds the overlay through its parent, so the creation reference can go at
		// once. The image stays unset, which the texture and property tests count on.
		CVexel2DOverlayNode* overlay = new CVexel2DOverlayNode(Manager->getRootSceneNode(), Manager, 5,
			core::vector3df(0, 0, 0), Device->getGUIEnvironment(), Device->getCursorControl());
		overlay->drop();
		overlay->setName("overlay");
		return overlay;
	}

	//! One frame as the player draws it: through the scene's extension, inside begin and end of scene.
	void drawFrame()
	{
		video::IVideoDriver* driver = Device->getVideoDriver();
		driver->beginScene();
		// Animators run inside this call, so a script fired by one of them meets the scene in the
		// middle of its walk.
		CSceneManagerExtension::get(Manager)->drawScene();
		driver->endScene();
	}

	//! Runs the snippet with a clean log; the lines it logged.
	std::vector<std::string> logOf(const std::string& snippet)
	{
		// Clearing first lets callers compare the whole log exactly. The result of executeCode is
		// not passed on, so a caller that needs to know whether the script succeeded has to run it
		// directly.
		Log.Lines.clear();
		Engine->executeCode(snippet.c_str());
		return Log.Lines;
	}

	// Borrowed from Device and fetched anew for every test; never dropped here.
	scene::ISceneManager* Manager = 0;
};

// Compares the natives by position, so inserting one among the listed names or swapping two fails
// the test, while adding more after the last name does not.
TEST_F(ScriptNodeNativesTest, RegisteredInTheOrderScriptsKnow)
{
	const char* const names[] = { "pmbGetSceneNodeFromName", "pmbSetSceneNodeProperty", "pmbGetSceneNodeProperty",
		"pmbGetRootSceneNode", "pmbGetSceneNodeChildCount", "pmbGetChildSceneNode", "pmbRemoveSceneNode",
		"pmbLoadTexture", "pmbGetSceneNodeMaterialCount", "pmbGetSceneNodeMaterialProperty",
		"pmbSetSceneNodeMaterialProperty", "pmbPlaySound", "pmbGetSceneNodeType", "pmbSetWorkingDirectory",
		"pmbSetSceneNodePositionWithoutCollision", "pmbSetSceneNodeAnimation", "pmbSetSceneNodeAnimationLoop",
		"pmbSetSceneNodeAnimationSpeed", "pmbWriteFileContent", "pmbReadFileContent", "system" };
	const core::array<CSpidermonkeyScriptEngine::SNativeFunctions>& natives = Engine->getNatives();
	// This has to stop the test, because the loop indexes natives up to the length of names.
	ASSERT_GE(natives.size(), sizeof(names) / sizeof(names[0]));
	for (u32 i = 0; i < sizeof(names) / sizeof(names[0]); ++i)
	{
		EXPECT_EQ(names[i], std::string(natives[i].Name.c_str())) << i;
		// Being in the table is not enough; the name must also be reachable as a function from a
		// script.
		EXPECT_EQ("function", value(std::string("typeof ") + names[i])) << names[i];
	}
}

// The failure value depends on the native: the two counting calls give 0, the property getters
// give false and the others give undefined.
TEST_F(ScriptNodeNativesTest, WrongArgumentCounts)
{
	struct SCase
	{
		const char* Call;
		const char* Result;
		const char* Line;
	};
	// pmbSetSceneNodeProperty takes three or five arguments, so two, four and six are tried here.
	// The other natives are called with one too few, one too many, or both.
	const SCase cases[] = {
		{ "pmbGetSceneNodeChildCount()", "0", "Could not get child count, wrong amount of parameters." },
		{ "pmbGetSceneNodeChildCount(root, 1)", "0", "Could not get child count, wrong amount of parameters." },
		{ "pmbGetChildSceneNode(root)", "undefined", "Could not get child, wrong amount of parameters." },
		{ "pmbRemoveSceneNode()", "undefined", "Could not remove node, wrong amount of parameters." },
		{ "pmbRemoveSceneNode(mesh, mesh)", "undefined", "Could not remove node, wrong amount of parameters." },
		{ "pmbGetSceneNodeType()", "undefined", "Could not get scene node type, wrong amount of parameters." },
		{ "pmbGetSceneNodeProperty(root)", "false", "Could get property, wrong amount of parameters." },
		{ "pmbSetSceneNodeProperty(root, 'Name')", "undefined", "Could not set property, wrong amount of parameters." },
		{ "pmbSetSceneNodeProperty(root, 'Position', 1, 2)", "undefined",
			"Could not set property, wrong amount of parameters." },
		{ "pmbSetSceneNodeProperty(root, 'Position', 1, 2, 3, 4)", "undefined",
			"Could not set property, wrong amount of parameters." },
		{ "pmbGetSceneNodeMaterialCount()", "0", "Could not get material count, wrong amount of parameters." },
		{ "pmbGetSceneNodeMaterialProperty(mesh, 0)", "false",
			"Could not get material property, wrong amount of parameters." },
		{ "pmbSetSceneNodeMaterialProperty(mesh, 0, 'Lighting')", "undefined",
			"Could not set material property, wrong amount of parameters." },
		{ "pmbSetSceneNodePositionWithoutCollision(mesh, 1, 2)", "undefined",
			"Could not set property, wrong amount of parameters." },
		{ "pmbSetSceneNodeAnimation(mesh)", "undefined", "Could not set animation, wrong amount of parameters." },
		{ "pmbSetSceneNodeAnimationLoop(mesh, true, 1)", "undefined",
			"Could not set animation, wrong amount of parameters." },
		{ "pmbSetSceneNodeAnimationSpeed()", "undefined", "Could not set animation, wrong amount of parameters." },
	};
	addMeshNode("mesh");
	ASSERT_TRUE(Engine->executeCode("var root = pmbGetRootSceneNode(); var mesh = pmbGetSceneNodeFromName('mesh');"));
	for (const SCase& c : cases)
	{
		// With the log emptied before each call, the comparison below proves that exactly one line
		// was written, not just that the line is among others.
		Log.Lines.clear();
		EXPECT_EQ(c.Result, value(c.Call)) << c.Call;
		EXPECT_EQ(std::vector<std::string>{ c.Line }, Log.Lines) << c.Call;
	}
	// Nothing was changed or removed by any of them.
	EXPECT_EQ("mesh", value("pmbGetSceneNodeProperty(mesh, 'Name')"));
	// Guards the call pmbSetSceneNodePositionWithoutCollision(mesh, 1, 2): had it written the
	// numbers before counting its arguments, they would show up here.
	EXPECT_EQ("(0, 0, 0)", value("pmbGetSceneNodeProperty(mesh, 'Position')"));
}

// Crosses every listed native with every bad handle: 13 natives by 9 handles make 117 calls, each
// with its own expected result and a single log line.
TEST_F(ScriptNodeNativesTest, InvalidStaleAndForeignHandles)
{
	// Every node native, with @ standing for the handle, and what it gives back then.
	struct SNative
	{
		const char* Call;
		const char* Result;
		const char* Line;
	};
	// The argument counts are all correct, so it is the handle that gets refused and not the
	// number of arguments. Each call holds exactly one @, as only the first is replaced.
	const SNative natives[] = {
		{ "pmbGetSceneNodeChildCount(@)", "0", "Could not get child count, provided scene node is invalid." },
		{ "pmbGetChildSceneNode(@, 0)", "undefined", "Could not get child, provided scene node is invalid." },
		{ "pmbRemoveSceneNode(@)", "undefined", "Could not remove node, provided scene node is invalid." },
		{ "pmbGetSceneNodeType(@)", "undefined", "Could not get scene node type, provided scene node is invalid." },
		{ "pmbGetSceneNodeProperty(@, 'Name')", "false", "Could not get property, provided scene node is invalid." },
		{ "pmbSetSceneNodeProperty(@, 'Name', 'x')", "undefined",
			"Could not set property, provided scene node is invalid." },
		{ "pmbGetSceneNodeMaterialCount(@)", "0", "Could not get material count, provided scene node is invalid." },
		{ "pmbGetSceneNodeMaterialProperty(@, 0, 'Lighting')", "false",
			"Could not get material property, provided scene node is invalid." },
		{ "pmbSetSceneNodeMaterialProperty(@, 0, 'Lighting', false)", "undefined",
			"Could not set material property, provided scene node is invalid." },
		{ "pmbSetSceneNodePositionWithoutCollision(@, 1, 2, 3)", "undefined",
			"Could not set property, provided scene node is invalid." },
		{ "pmbSetSceneNodeAnimation(@, 'All')", "undefined", "Could not set animation, provided scene node is invalid." },
		{ "pmbSetSceneNodeAnimationLoop(@, true)", "undefined",
			"Could not set animation, provided scene node is invalid." },
		{ "pmbSetSceneNodeAnimationSpeed(@, 1)", "undefined",
			"Could not set animation, provided scene node is invalid." },
	};
	// Things that are no handle of a node of the scene shown.
	const char* handles[] = { "{}", "'mesh'", "12", "null", "undefined", "function(){}", "new vector3d(1, 2, 3)",
		"stale", "foreign" };

	scene::ISceneNode* doomed = addEmpty("doomed", 1);
	// A second, empty scene whose creation reference belongs to this test and is dropped at the
	// end.
	scene::ISceneManager* other = Manager->createNewSceneManager(false);
	scene::ISceneNode* far = other->addEmptySceneNode(0, 2);
	far->setName("far");
	ASSERT_TRUE(Engine->executeCode("var stale = pmbGetSceneNodeFromName('doomed');"));
	// Lookups go to the scene the engine currently has, so the engine must be switched over to
	// obtain a handle from the other scene and switched back before the cases run.
	Engine->setSceneManager(other);
	ASSERT_TRUE(Engine->executeCode("var foreign = pmbGetSceneNodeFromName('far');"));
	Engine->setSceneManager(Manager);
	// Removed from C++ rather than by script, so the handle has to notice by itself that its node
	// has left the scene.
	doomed->remove();
	// The next script lets go of the removed node.
	Engine->executeCode("1");

	for (const char* handle : handles)
		for (const SNative& native : natives)
		{
			std::string call = native.Call;
			call.replace(call.find('@'), 1, handle);
			Log.Lines.clear();
			EXPECT_EQ(native.Result, value(call)) << call;
			EXPECT_EQ(std::vector<std::string>{ native.Line }, Log.Lines) << call;
		}
	// The foreign node was left alone and is still valid in its own scene.
	EXPECT_EQ("far", std::string(far->getName()));
	// With its own scene current the same handle works again, so it was refused for belonging
	// elsewhere and was not spoiled by the failed calls.
	Engine->setSceneManager(other);
	EXPECT_EQ("far", value("pmbGetSceneNodeProperty(foreign, 'Name')"));
	// The engine must leave the other scene before that scene is dropped, or it would go on
	// pointing at it.
	Engine->setSceneManager(Manager);
	other->drop();
}

// A lookup that finds nothing is a normal answer and logs nothing, whereas a child index out of
// range logs a line.
TEST_F(ScriptNodeNativesTest, FindingNodesAndChildren)
{
	// root ─ a (1) ─ twin (11)
	//      └ twin (2)
	//      └ c (3)
	scene::ISceneNode* a = addEmpty("a", 1);
	// Both twins share a name, so the ids 11 and 2 are what tell which one a lookup returned.
	addEmpty("twin", 11, a);
	addEmpty("twin", 2);
	addEmpty("c", 3);
	ASSERT_TRUE(Engine->executeCode("var root = pmbGetRootSceneNode();"));
	struct SCase
	{
		const char* Expression;
		const char* Expected;
		const char* Line;
	};
	// Children count in order of creation: index 0 is id 1, index 1 is id 2, index 2 is id 3. So
	// 1.9 is cut to 1 and gives id 2. The last case shows that every lookup makes a new handle
	// object, so two handles of one node do not compare equal with ==.
	const SCase cases[] = {
		// Depth first: the twin under a comes before the root's own twin.
		{ "pmbGetSceneNodeProperty(pmbGetSceneNodeFromName('twin'), 'Id')", "11", 0 },
		{ "pmbGetSceneNodeFromName('nobody')", "undefined", 0 },
		{ "pmbGetSceneNodeFromName()", "undefined", 0 },
		{ "pmbGetSceneNodeProperty(pmbGetSceneNodeFromName('c', 'extra'), 'Id')", "3", 0 },
		{ "pmbGetSceneNodeChildCount(root)", "3", 0 },
		{ "pmbGetSceneNodeChildCount(pmbGetSceneNodeFromName('c'))", "0", 0 },
		{ "pmbGetSceneNodeProperty(pmbGetChildSceneNode(root, 0), 'Id')", "1", 0 },
		{ "pmbGetSceneNodeProperty(pmbGetChildSceneNode(root, 2), 'Id')", "3", 0 },
		// Numbers read as indices are truncated.
		{ "pmbGetSceneNodeProperty(pmbGetChildSceneNode(root, 1.9), 'Id')", "2", 0 },
		{ "pmbGetSceneNodeProperty(pmbGetChildSceneNode(root, '1'), 'Id')", "2", 0 },
		{ "pmbGetChildSceneNode(root, 3)", "undefined", "Could not get child, provided index is invalid." },
		{ "pmbGetChildSceneNode(root, -1)", "undefined", "Could not get child, provided index is invalid." },
		{ "pmbGetChildSceneNode(root, 1e12)", "undefined", "Could not get child, provided index is invalid." },
		{ "pmbGetChildSceneNode(root, NaN)", "undefined", "Could not get child, provided index is invalid." },
		{ "pmbGetChildSceneNode(pmbGetSceneNodeFromName('c'), 0)", "undefined",
			"Could not get child, provided index is invalid." },
		{ "pmbGetChildSceneNode(root, 0) == pmbGetChildSceneNode(root, 0)", "false", 0 },
	};
	for (const SCase& c : cases)
	{
		Log.Lines.clear();
		EXPECT_EQ(c.Expected, value(c.Expression)) << c.Expression;
		// A case without a line demands an empty log, so an unexpected message fails it as well.
		EXPECT_EQ(c.Line ? std::vector<std::string>{ c.Line } : std::vector<std::string>(), Log.Lines) << c.Expression;
	}
}

// The typed helper puts the JavaScript type before the value, so the number 255 and the string
// "255" cannot be mistaken for each other.
TEST_F(ScriptNodeNativesTest, TypedPropertyResults)
{
	addMeshNode("mesh")->setPosition(core::vector3df(1.5f, -2, 3));
	// The node's speed of 3 reads back as FramesPerSecond 3000: the property counts per second,
	// the node per millisecond.
	addAnimatedNode();
	CVexel2DOverlayNode* overlay = addOverlay();
	overlay->setDrawBackground(true);
	// The colour case checks only that the script gets a vector3d, not which components it holds.
	overlay->setBackgroundColor(video::SColor(255, 10, 20, 30));
	addEmpty("empty", 6);
	ASSERT_TRUE(Engine->executeCode("var mesh = pmbGetSceneNodeFromName('mesh');"
									"var hero = pmbGetSceneNodeFromName('hero');"
									"var overlay = pmbGetSceneNodeFromName('overlay');"
									"var empty = pmbGetSceneNodeFromName('empty');"
									"function typed(v) { return typeof v + ':' + v; }"));
	struct SCase
	{
		const char* Expression;
		const char* Expected;
	};
	const SCase cases[] = {
		{ "typed(pmbGetSceneNodeProperty(mesh, 'Position'))", "object:(1.5, -2, 3)" },
		{ "pmbGetSceneNodeProperty(mesh, 'Position') instanceof vector3d", "true" },
		{ "pmbGetSceneNodeProperty(mesh, 'Position').add(new vector3d(1, 1, 1))", "(2.5, -1, 4)" },
		{ "typed(pmbGetSceneNodeProperty(mesh, 'Name'))", "string:mesh" },
		{ "typed(pmbGetSceneNodeProperty(mesh, 'Visible'))", "boolean:true" },
		// An enumeration gives its literal: the range the node plays.
		{ "typed(pmbGetSceneNodeProperty(hero, 'Animation'))", "string:All" },
		{ "typed(pmbGetSceneNodeProperty(hero, 'FramesPerSecond'))", "number:3000" },
		{ "typed(pmbGetSceneNodeProperty(overlay, 'Alpha'))", "number:255" },
		{ "typed(pmbGetSceneNodeProperty(overlay, 'Position Mode'))", "string:relative (percent)" },
		// No texture: the empty name, not the attribute set's "0".
		{ "typed(pmbGetSceneNodeProperty(overlay, 'Image'))", "string:" },
		// A colour comes as a vector through the attribute set's conversion.
		{ "pmbGetSceneNodeProperty(overlay, 'Background Color') instanceof vector3d", "true" },
		{ "typed(pmbGetSceneNodeProperty(empty, 'Id'))", "number:6" },
	};
	for (const SCase& c : cases)
		EXPECT_EQ(c.Expected, value(c.Expression)) << c.Expression;

	// An unknown name: false, and the logger joins text and name.
	EXPECT_EQ("boolean:false", value("typed(pmbGetSceneNodeProperty(mesh, 'Nope'))"));
	EXPECT_TRUE(Log.has("Property does not exist: Nope"));
}

// The cases run in order on one node and build on each other. After the rename the old handle
// still works, because it stands for the node and not for its name, while a fresh lookup has to
// ask for 'renamed'.
TEST_F(ScriptNodeNativesTest, SettingPropertiesWithThreeOrFiveArguments)
{
	scene::ISceneNode* node = addMeshNode("mesh");
	ASSERT_TRUE(Engine->executeCode("var mesh = pmbGetSceneNodeFromName('mesh');"));
	struct SCase
	{
		const char* Set;
		const char* Property;
		const char* Expected;
	};
	const SCase cases[] = {
		{ "pmbSetSceneNodeProperty(mesh, 'Position', 1, 2, 3)", "Position", "(1, 2, 3)" },
		// Three arguments: the value's text, which a vector3d gives as "x, y, z".
		{ "pmbSetSceneNodeProperty(mesh, 'Position', new vector3d(4, 5, 6))", "Position", "(4, 5, 6)" },
		{ "pmbSetSceneNodeProperty(mesh, 'Position', '7, 8, 9')", "Position", "(7, 8, 9)" },
		{ "pmbSetSceneNodeProperty(mesh, 'Scale', 2, 2, 2)", "Scale", "(2, 2, 2)" },
		// Five arguments on something else than a vector: only argument 2 counts.
		{ "pmbSetSceneNodeProperty(mesh, 'Name', 'renamed', 2, 3)", "Name", "renamed" },
		{ "pmbSetSceneNodeProperty(pmbGetSceneNodeFromName('renamed'), 'Visible', false, 1, 1)", "Visible", "false" },
		{ "pmbSetSceneNodeProperty(mesh, 'Collision', true)", "Collision", "true" },
		{ "pmbSetSceneNodeProperty(mesh, 'Collision', 'false')", "Collision", "false" },
	};
	for (const SCase& c : cases)
	{
		// A successful set must be silent, so the log is emptied before each one and checked
		// before the value is read back.
		Log.Lines.clear();
		ASSERT_TRUE(Engine->executeCode(c.Set)) << c.Set;
		EXPECT_TRUE(Log.Lines.empty()) << c.Set;
		EXPECT_EQ(c.Expected, value(std::string("pmbGetSceneNodeProperty(mesh, '") + c.Property + "')")) << c.Set;
	}
	// Read from the node itself, so a setter and getter that merely agree with each other would
	// not be enough.
	EXPECT_EQ("renamed", std::string(node->getName()));
	EXPECT_FALSE(node->isVisible());

	// An unknown name changes nothing.
	EXPECT_EQ(std::vector<std::string>{ "Property does not exist: Nope" },
		logOf("pmbSetSceneNodeProperty(mesh, 'Nope', 1, 2, 3)"));
	// Still the value from the third case; the 1, 2, 3 passed with the unknown name reached
	// nothing.
	EXPECT_EQ(core::vector3df(7, 8, 9), node->getPosition());
}

// Tries a FIFO as an overlay's image and a directory as a mesh's texture. Both must be refused
// with the path in the message, before anything opens them.
TEST_F(ScriptNodeNativesTest, TextureAttributesNeverOpenWhatIsNoRegularFile)
{
	CVexel2DOverlayNode* overlay = addOverlay();
	// mkdtemp writes the real name over the X characters, so this has to be a writable array and
	// not a pointer to a literal.
	char folder[] = "/tmp/prismora-script-XXXXXX";
	ASSERT_TRUE(mkdtemp(folder));
	const std::string fifo = std::string(folder) + "/pipe";
	ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
	ASSERT_TRUE(Engine->executeCode("var overlay = pmbGetSceneNodeFromName('overlay');"));
	// Loading either would block on the FIFO for ever.
	EXPECT_EQ(std::vector<std::string>{ "Could not set property, not a regular file: " + fifo },
		logOf("pmbSetSceneNodeProperty(overlay, 'Image', '" + fifo + "')"));
	addMeshNode("mesh");
	EXPECT_EQ(std::vector<std::string>{ "Could not set material property, not a regular file: " + std::string(folder) },
		logOf(std::string("pmbSetSceneNodeMaterialProperty(pmbGetSceneNodeFromName('mesh'), 0, 'Texture1', '") + folder +
			"')"));
	EXPECT_EQ(nullptr, overlay->getImage());
	// The FIFO goes first, since rmdir only removes an empty directory.
	unlink(fifo.c_str());
	rmdir(folder);
}

// Arguments of the wrong type are converted rather than rejected, so a call fails only when the
// converted value makes no sense, such as a property name that does not exist.
TEST_F(ScriptNodeNativesTest, WrongArgumentTypesGiveTheFailureResult)
{
	addMeshNode("mesh");
	ASSERT_TRUE(Engine->executeCode("var mesh = pmbGetSceneNodeFromName('mesh');"));
	// Worked through for the position case: 'a' is no number and gives 0, {x: 5} gives 5 and true
	// gives 1, hence (0, 5, 1). In the same way a function used as child index reads as 0 and
	// yields the first child.
	struct SCase
	{
		const char* Snippet;
		const char* Expected;
	};
	// Objects read as vectors, functions and null as 0, and that is what the natives then see.
	const SCase cases[] = {
		{ "pmbGetSceneNodeProperty(mesh, {})", "false" },
		{ "pmbGetSceneNodeProperty(mesh, null)", "false" },
		{ "pmbSetSceneNodeProperty(mesh, 'Position', {}, null, function(){});"
		  "pmbGetSceneNodeProperty(mesh, 'Position')", "(0, 0, 0)" },
		{ "pmbSetSceneNodeProperty(mesh, 'Visible', {}); pmbGetSceneNodeProperty(mesh, 'Visible')", "false" },
		{ "pmbSetSceneNodePositionWithoutCollision(mesh, 'a', {x: 5}, true);"
		  "pmbGetSceneNodeProperty(mesh, 'Position')", "(0, 5, 1)" },
		{ "pmbGetSceneNodeMaterialProperty(mesh, 'x', null)", "false" },
		{ "pmbSetSceneNodeMaterialProperty(mesh, 0, {}, {}); pmbGetSceneNodeMaterialCount(mesh)", "2" },
		{ "pmbGetChildSceneNode(pmbGetRootSceneNode(), function(){})", "[node fmsh \"mesh\" id 3]" },
		{ "pmbSetSceneNodeAnimationSpeed(mesh, {}); pmbGetSceneNodeType(mesh)", "" },
		{ "pmbGetSceneNodeFromName(Symbol('x'))", "undefined" },
	};
	// eval returns the value of the last statement, so a snippet can set something and then read
	// it back. The snippet is placed inside a double-quoted script string and may therefore use
	// only single quotes.
	for (const SCase& c : cases)
		EXPECT_EQ(c.Expected, run(std::string("check(String(eval(\"") + c.Snippet + "\")));"))
			<< c.Snippet;
}

// Covers reading first, then sets that must fail, then sets that must work, so the unchanged
// defaults can be checked in between.
TEST_F(ScriptNodeNativesTest, MaterialProperties)
{
	CVexelMeshSceneNode* node = addMeshNode("mesh");
	addEmpty("empty", 6);
	ASSERT_TRUE(Engine->executeCode("var mesh = pmbGetSceneNodeFromName('mesh');"
									"var empty = pmbGetSceneNodeFromName('empty');"));
	struct SCase
	{
		const char* Snippet;
		const char* Expected;
		const char* Line;
	};
	// With two materials, -1 and 2 lie just outside either end. The empty node has none, so even 0
	// is invalid there. An object as index reads as 0 and reaches the first material.
	const SCase cases[] = {
		{ "pmbGetSceneNodeMaterialCount(mesh)", "2", 0 },
		{ "pmbGetSceneNodeMaterialCount(empty)", "0", 0 },
		{ "typeof pmbGetSceneNodeMaterialProperty(mesh, 0, 'Lighting')", "boolean", 0 },
		{ "pmbGetSceneNodeMaterialProperty(mesh, 1, 'Type')", "solid", 0 },
		{ "pmbGetSceneNodeMaterialProperty(mesh, 1, 'Shininess')", "0", 0 },
		{ "pmbGetSceneNodeMaterialProperty(mesh, 1, 'Nope')", "false", "Property does not exist: Nope" },
		{ "pmbGetSceneNodeMaterialProperty(mesh, -1, 'Lighting')", "false",
			"Could not get material property, invalid material index." },
		{ "pmbGetSceneNodeMaterialProperty(mesh, 2, 'Lighting')", "false",
			"Could not get material property, invalid material index." },
		{ "pmbGetSceneNodeMaterialProperty(mesh, {}, 'Lighting')", "true", 0 },
		{ "pmbGetSceneNodeMaterialProperty(empty, 0, 'Lighting')", "false",
			"Could not get material property, invalid material index." },
		{ "pmbSetSceneNodeMaterialProperty(mesh, -1, 'Lighting', false)", "undefined",
			"Could not set material property, invalid material index." },
		{ "pmbSetSceneNodeMaterialProperty(mesh, 2, 'Lighting', false)", "undefined",
			"Could not set material property, invalid material index." },
		{ "pmbSetSceneNodeMaterialProperty(empty, 0, 'Lighting', false)", "undefined",
			"Could not set material property, invalid material index." },
		{ "pmbSetSceneNodeMaterialProperty(mesh, 1, 'Nope', 1)", "undefined", "Property does not exist: Nope" },
	};
	for (const SCase& c : cases)
	{
		Log.Lines.clear();
		EXPECT_EQ(c.Expected, value(c.Snippet)) << c.Snippet;
		EXPECT_EQ(c.Line ? std::vector<std::string>{ c.Line } : std::vector<std::string>(), Log.Lines) << c.Snippet;
	}
	// None of the failed sets touched a material.
	EXPECT_TRUE(node->getMaterial(0).Lighting);
	EXPECT_TRUE(node->getMaterial(1).Lighting);

	// Only material 1 is written, and material 0 is checked afterwards to show that the index is
	// respected. The text 'true' has to work for a boolean as well.
	ASSERT_TRUE(Engine->executeCode("pmbSetSceneNodeMaterialProperty(mesh, 1, 'Lighting', false);"
									"pmbSetSceneNodeMaterialProperty(mesh, 1, 'Shininess', 12.5);"
									"pmbSetSceneNodeMaterialProperty(mesh, 1, 'Wireframe', 'true');"));
	EXPECT_TRUE(node->getMaterial(0).Lighting);
	EXPECT_FALSE(node->getMaterial(1).Lighting);
	EXPECT_FLOAT_EQ(12.5f, node->getMaterial(1).Shininess);
	EXPECT_TRUE(node->getMaterial(1).Wireframe);
	// 12.5 is exact in a float, so its text comes back without rounding digits.
	EXPECT_EQ("false:12.5", value("pmbGetSceneNodeMaterialProperty(mesh, 1, 'Lighting') + ':' +"
								  "pmbGetSceneNodeMaterialProperty(mesh, 1, 'Shininess')"));
}

TEST_F(ScriptNodeNativesTest, NodeTypeNames)
{
	addMeshNode("document mesh");
	addEmpty("empty", 1);
	scene::SMesh* mesh = createMesh(1);
	Manager->addMeshSceneNode(mesh)->setName("irrlicht mesh");
	// The node holds the mesh by now, so the creation reference can go.
	mesh->drop();
	Manager->addCameraSceneNode()->setName("irrlicht camera");
	struct SCase
	{
		const char* Name;
		const char* Expected;
	};
	// Irrlicht's factory knows its own kinds; the document's kinds have no registered name.
	const SCase cases[] = {
		{ "document mesh", "string:" },
		{ "empty", "string:empty" },
		{ "irrlicht mesh", "string:mesh" },
		{ "irrlicht camera", "string:camera" },
	};
	// The type is put in front because an empty name and undefined must be kept apart: the
	// document mesh has to give "string:", not "undefined:undefined".
	for (const SCase& c : cases)
		EXPECT_EQ(c.Expected, value(std::string("(function(t) { return typeof t + ':' + t; })("
												"pmbGetSceneNodeType(pmbGetSceneNodeFromName('") + c.Name + "')))"))
			<< c.Name;
}

TEST_F(ScriptNodeNativesTest, Animation)
{
	// Every row gives the node's full state after one call, so a call that changes more than it
	// should fails too. 'walk' keeps speed 3 as the range has none, 'None' sets frames 0 to 0, and
	// the unknown 'jump' leaves everything as it was.
	struct SCase
	{
		const char* Snippet;
		s32 Start;
		s32 End;
		f32 Speed;
		bool Loop;
	};
	// The node starts on frames 5–6 at speed 3, looping. Names are not case sensitive; the loop mode only
	// changes through its own call.
	const SCase cases[] = {
		{ "pmbSetSceneNodeAnimation(hero, 'walk')", 10, 30, 3.f, true },
		{ "pmbSetSceneNodeAnimation(hero, 'RUN')", 40, 60, 0.05f, true },
		{ "pmbSetSceneNodeAnimation(hero, 'all')", 0, 99, 0.025f, true },
		{ "pmbSetSceneNodeAnimation(hero, 'None')", 0, 0, 3.f, true },
		{ "pmbSetSceneNodeAnimation(hero, 'jump')", 5, 6, 3.f, true },
		{ "pmbSetSceneNodeAnimation(hero, {})", 5, 6, 3.f, true },
		{ "pmbSetSceneNodeAnimationLoop(hero, false)", 5, 6, 3.f, false },
		{ "pmbSetSceneNodeAnimationLoop(hero, 0)", 5, 6, 3.f, false },
		{ "pmbSetSceneNodeAnimationSpeed(hero, 0.5)", 5, 6, 0.5f, true },
		{ "pmbSetSceneNodeAnimationSpeed(hero, '7')", 5, 6, 7.f, true },
	};
	for (const SCase& c : cases)
	{
		// Clears the previous case's node, so the name "hero" finds the fresh one and no change
		// carries over.
		Manager->getRootSceneNode()->removeAll();
		CVexelAnimatedMeshSceneNode* node = addAnimatedNode();
		Log.Lines.clear();
		ASSERT_TRUE(Engine->executeCode((std::string("var hero = pmbGetSceneNodeFromName('hero');") + c.Snippet).c_str()));
		EXPECT_TRUE(Log.Lines.empty()) << c.Snippet;
		EXPECT_EQ(c.Start, node->getStartFrame()) << c.Snippet;
		EXPECT_EQ(c.End, node->getEndFrame()) << c.Snippet;
		EXPECT_FLOAT_EQ(c.Speed, node->getAnimationSpeed()) << c.Snippet;
		EXPECT_EQ(c.Loop, node->getLoopMode()) << c.Snippet;
	}

	// Irrlicht's own animated mesh node takes loop and speed too; other nodes are left alone, silently.
	scene::SAnimatedMesh* frames = new scene::SAnimatedMesh();
	// The same mesh serves as all ten frames. addMesh takes a reference each time, so the one drop
	// after the loop is enough.
	scene::SMesh* mesh = createMesh(1);
	for (int i = 0; i < 10; ++i)
		frames->addMesh(mesh);
	mesh->drop();
	scene::IAnimatedMeshSceneNode* irrlicht = Manager->addAnimatedMeshSceneNode(frames);
	frames->drop();
	irrlicht->setName("irrlicht");
	addMeshNode("plain");
	// All calls share one run, so an empty log shows that neither the node that accepts them nor
	// the one that ignores them caused a message.
	EXPECT_TRUE(logOf("var irr = pmbGetSceneNodeFromName('irrlicht'), plain = pmbGetSceneNodeFromName('plain');"
					  "pmbSetSceneNodeAnimationLoop(irr, false); pmbSetSceneNodeAnimationSpeed(irr, 12);"
					  "pmbSetSceneNodeAnimationLoop(plain, false); pmbSetSceneNodeAnimationSpeed(plain, 12);"
					  "pmbSetSceneNodeAnimation(plain, 'All');")
					.empty());
	EXPECT_FALSE(irrlicht->getLoopMode());
	EXPECT_FLOAT_EQ(12.f, irrlicht->getAnimationSpeed());
}

// Both natives put the walker at the same place; they differ in what the collision response makes
// of the move on its next passes.
TEST_F(ScriptNodeNativesTest, PositionWithoutCollisionRestartsTheCollisionResponse)
{
	struct SCase
	{
		const char* Move;
		f32 ExpectedX;
	};
	// A wall at x = 45 between the node at x = 30 and the target x = 80: moved as a property, the
	// response takes it for a walk into the wall and stops it there.
	const SCase cases[] = {
		{ "pmbSetSceneNodePositionWithoutCollision(walker, 80, 0, 0)", 80.0f },
		{ "pmbSetSceneNodeProperty(walker, 'Position', 80, 0, 0)", 39.0f },
	};
	CWorldTriangleSelector* world = new CWorldTriangleSelector();
	// The box is 10 wide and centred on x = 50, so its near face is at 50 - 5 = 45. The large
	// height and depth keep the walker from getting round it.
	scene::IMesh* box = Manager->getGeometryCreator()->createCubeMesh(core::vector3df(10, 2000, 2000));
	CVexelMeshSceneNode* wall =
		new CVexelMeshSceneNode(box, Manager->getRootSceneNode(), Manager, -1, core::vector3df(50, 0, 0));
	box->drop();
	wall->drop();
	// No frame is drawn in this test, so the wall's absolute position must be updated by hand;
	// otherwise its triangles would be tested at the origin instead of at x = 50.
	wall->updateAbsolutePosition();
	scene::ITriangleSelector* selector = Manager->createTriangleSelector(wall->getMesh(), wall);
	world->addTriangleSelector(selector, wall);
	selector->drop();
	for (const SCase& c : cases)
	{
		CVexelAnimatorCollisionResponse* response = new CVexelAnimatorCollisionResponse(Manager, world);
		// With no offset and no gravity, only the scripted move and the wall can change the
		// walker's position. The ellipsoid's size is left at its default, on which the expected
		// stop at 39, 6 before the face, depends.
		response->setEllipsoidTranslation(core::vector3df(0, 0, 0));
		response->setGravity(core::vector3df(0, 0, 0));
		scene::ISceneNode* walker = addEmpty("walker", 8);
		walker->setPosition(core::vector3df(30, 0, 0));
		walker->updateAbsolutePosition();
		walker->addAnimator(response);
		// These passes let the response get to know the walker at x = 30, so that the move to 80
		// counts as a step from there.
		response->animateNode(walker, 0);
		response->animateNode(walker, 20);
		ASSERT_TRUE(Engine->executeCode((std::string("var walker = pmbGetSceneNodeFromName('walker');") + c.Move).c_str()));
		// Directly after the script both ways have reached 80; any difference comes only from the
		// passes that follow.
		EXPECT_FLOAT_EQ(80.0f, walker->getAbsolutePosition().X) << c.Move;
		response->animateNode(walker, 40);
		response->animateNode(walker, 60);
		EXPECT_NEAR(c.ExpectedX, walker->getPosition().X, 0.05f) << c.Move;
		// The next case creates another node named "walker", and the lookup by name has to find
		// that one.
		walker->remove();
		response->drop();
	}
	world->drop();
}

// With no frame under way, a removed node leaves the scene during the call, and its memory is
// released once the handles let go at the end of the script.
TEST_F(ScriptNodeNativesTest, RemovingNodesOutsideDrawing)
{
	scene::ISceneNode* parent = addEmpty("parent", 1);
	addEmpty("child", 2, parent);
	addEmpty("keep", 3);
	bool destroyed = false;
	CRecordingAnimator* marker = new CRecordingAnimator("marker", 0);
	marker->Destroyed = &destroyed;
	parent->addAnimator(marker);
	// The parent is now the only owner of the marker, so the flag turns true exactly when the
	// parent itself is destroyed.
	marker->drop();
	ASSERT_TRUE(Engine->executeCode("var parent = pmbGetSceneNodeFromName('parent'),"
									"    child = pmbGetSceneNodeFromName('child'), root = pmbGetRootSceneNode();"
									"pmbRemoveSceneNode(parent);"));
	// Gone at once, and the handles of it and of what was under it with it.
	EXPECT_EQ(1u, Manager->getRootSceneNode()->getChildren().size());
	EXPECT_EQ(0, Manager->getSceneNodeFromName("parent"));
	EXPECT_TRUE(destroyed) << "nothing but the handles held it, and the script has ended";
	struct SCase
	{
		const char* Expression;
		const char* Expected;
		const char* Line;
	};
	// The refused removal of the root is followed by a count of its children, which must still be
	// 1.
	const SCase cases[] = {
		{ "pmbGetSceneNodeChildCount(parent)", "0", "Could not get child count, provided scene node is invalid." },
		{ "pmbGetSceneNodeProperty(child, 'Name')", "false", "Could not get property, provided scene node is invalid." },
		{ "pmbRemoveSceneNode(parent)", "undefined", "Could not remove node, provided scene node is invalid." },
		// The root is the scene itself.
		{ "pmbRemoveSceneNode(root)", "undefined", "Could not remove node, provided scene node is invalid." },
		{ "pmbGetSceneNodeChildCount(root)", "1", 0 },
	};
	for (const SCase& c : cases)
	{
		Log.Lines.clear();
		EXPECT_EQ(c.Expected, value(c.Expression)) << c.Expression;
		EXPECT_EQ(c.Line ? std::vector<std::string>{ c.Line } : std::vector<std::string>(), Log.Lines) << c.Expression;
	}
}

// Taking a node out of a child list that is being walked would break the walk, so removal here has
// two stages: the node is hidden and its handles turn invalid at once, and it leaves the scene in
// a later frame.
TEST_F(ScriptNodeNativesTest, RemovingNodesWhileTheSceneAnimates)
{
	struct SCase
	{
		const char* Removed;
	};
	// A trigger's script removes the very node it runs on, or that node's parent, whose child list is
	// being walked.
	const SCase cases[] = { { "self" }, { "parent" } };
	for (const SCase& c : cases)
	{
		SCOPED_TRACE(c.Removed);
		Manager->getRootSceneNode()->removeAll();
		scene::ISceneNode* parent = addEmpty("parent", 1);
		scene::ISceneNode* self = addEmpty("self", 2, parent);
		addEmpty("sibling", 3, parent);
		bool destroyed = false;
		// The script checks its own effect while still running. Looking up 'self' must give an
		// invalid handle in both cases, since the node is either the one removed or a child of it.
		CScriptingAnimator* trigger = new CScriptingAnimator(Engine,
			std::string("var gone = pmbGetSceneNodeFromName('") + c.Removed +
				"'); pmbRemoveSceneNode(gone);"
				"check(pmbGetSceneNodeChildCount(gone) + ':' + pmbGetSceneNodeFromName('self'));",
			&destroyed);
		self->addAnimator(trigger);
		trigger->drop();

		// Both records are emptied so that what is read after the frame comes from this case's
		// trigger.
		Log.Lines.clear();
		Checked.clear();
		drawFrame();
		// Stale at once, inside the same script, though the node waits for the frame's end.
		EXPECT_EQ("0:[node (invalid)]", Checked);
		EXPECT_TRUE(Log.has("Could not get child count, provided scene node is invalid."));
		EXPECT_EQ("false", value("pmbGetSceneNodeProperty(pmbGetSceneNodeFromName('self'), 'Visible')"))
			<< "a handle made later for a retired node is rejected too";
		// C++ code still finds the node by name at this point; it is hidden but not yet deleted.
		EXPECT_FALSE(Manager->getSceneNodeFromName(c.Removed)->isVisible());

		// The deletion queue takes it at the end of the first frame drawn later.
		for (int i = 0; i < 200 && Manager->getSceneNodeFromName(c.Removed); ++i)
		{
			// The clock is moved by hand, 20 ms a frame. The limit of 200 frames, or 4 seconds of
			// scene time, makes a node that never goes away fail the test instead of hanging it.
			Device->getTimer()->setTime(Device->getTimer()->getTime() + 20);
			drawFrame();
		}
		EXPECT_EQ(0, Manager->getSceneNodeFromName(c.Removed));
		// "self" has to be gone in both cases, as a child goes with its parent.
		EXPECT_EQ(0, Manager->getSceneNodeFromName("self"));
		// The handles held it until the next script ended.
		Engine->executeCode("gone = null;");
		// The trigger sat on "self", so its end proves that the node was really freed and not just
		// taken out of the scene.
		EXPECT_TRUE(destroyed);
	}
}

} // namespace
} // namespace test
} // namespace prismora
