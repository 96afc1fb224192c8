/*
 * Exercises the script functions that read and edit mesh buffers, by running script snippets
 * against a scene built in C++ and then checking both the script's result and the engine's own
 * data. SetUp fills the scene with one node per kind of mesh and stores handles to them in script
 * globals, which the snippets of the tests then use. A snippet mostly goes through call(), which
 * pairs its value with the lines it logged, while shapeData() is compared before and after calls
 * that must change nothing. Tables drive many tests, and in several of them the rows depend on
 * what earlier rows left behind. The later tests also render frames, one of them on a second
 * device with a software driver whose pixels can be read.
 */
#include "CSoftwareDriverDevice.h"
#include "ScriptTestSupport.h"

#include "engine/CSceneManagerExtension.h"
#include "nodes/CVexelMeshSceneNode.h"

using namespace irr;

namespace prismora
{
namespace test
{
namespace
{

// Scripts read colours back as signed 32-bit numbers, so this one appears to them as 0xFF102030 -
// 2^32 = -15720400, the value the round trip test expects.
const u32 TRIANGLE_COLOR = 0xFF102030;

// Works for every vertex type used here because it touches just the fields they share; anything a
// type adds, such as second texture coordinates or tangents, stays as its constructor leaves it.
// The arrays must be empty on entry: the indices are the fixed values 0, 1, 2, not offsets from
// vertices already present.
template <class T>
void fillTriangle(core::array<T>& vertices, core::array<u16>& indices)
{
	const core::vector3df positions[] = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } };
	const core::vector2df coordinates[] = { { 0, 0 }, { 1, 0 }, { 0, 1 } };
	for (u32 i = 0; i < 3; ++i)
	{
		T vertex;
		vertex.Pos = positions[i];
		vertex.Normal.set(0, 0, 1);
		vertex.Color = video::SColor(TRIANGLE_COLOR);
		vertex.TCoords = coordinates[i];
		vertices.push_back(vertex);
		indices.push_back(static_cast<u16>(i));
	}
}

// The caller receives the buffer with its one reference, which createMesh() later gives up. The
// box is calculated here because filling the arrays directly does not update it, and the mesh's
// box is made from the boxes of its buffers.
template <class B>
B* createTriangleBuffer()
{
	B* buffer = new B();
	fillTriangle(buffer->Vertices, buffer->Indices);
	buffer->recalculateBoundingBox();
	return buffer;
}

// Takes over the caller's reference to each buffer and returns a mesh whose one reference belongs
// to the caller.
scene::SMesh* createMesh(const core::array<scene::IMeshBuffer*>& buffers)
{
	scene::SMesh* mesh = new scene::SMesh();
	for (u32 i = 0; i < buffers.size(); ++i)
	{
		mesh->addMeshBuffer(buffers[i]);
		// The mesh took its own reference when the buffer was added, so this leaves it as the only
		// owner. The test that removes a buffer counts on that when it expects a reference count
		// of 1.
		buffers[i]->drop();
	}
	// Has to follow the loop, since it combines the boxes of the buffers added so far.
	mesh->recalculateBoundingBox();
	return mesh;
}

// A scene of every kind of node the natives meet, with handles of the same names in the script:
// shape  our mesh node, owning a mesh of a standard, a two-coordinate, a tangent and an empty buffer;
// built  our mesh node with an empty mesh of its own;
// stock  the engine's mesh node showing a plain mesh (one standard triangle);
// animated  the engine's mesh node showing an animated mesh; skinned  the same with a skinned mesh;
// walker  an animated mesh node; camera; bare  our mesh node without a mesh.
class ScriptMeshBufferTest : public ScriptFixture
{
protected:
	// The base fixture comes first because it provides the Device and Engine used below. Nodes and
	// meshes are dropped once something in the scene holds them, so the scene alone keeps them
	// alive and removing a node destroys it.
	void SetUp() override
	{
		ScriptFixture::SetUp();
		scene::ISceneManager* sceneManager = Device->getSceneManager();
		scene::ISceneNode* root = sceneManager->getRootSceneNode();

		core::array<scene::IMeshBuffer*> buffers;
		buffers.push_back(createTriangleBuffer<scene::SMeshBuffer>());
		buffers.push_back(createTriangleBuffer<scene::SMeshBufferLightMap>());
		buffers.push_back(createTriangleBuffer<scene::SMeshBufferTangents>());
		// Buffer 3 has no vertices, which makes it the place to test appending from nothing: an
		// appended index gets an offset of 0 there, and the first vertex defines the whole box.
		buffers.push_back(new scene::SMeshBuffer());
		ShapeMesh = createMesh(buffers);
		Shape = new CVexelMeshSceneNode(0, root, sceneManager, -1);
		// The node must hold the mesh before the test's reference is dropped below; ShapeMesh
		// stays usable afterwards only through the node.
		Shape->setOwnMesh(ShapeMesh);
		Shape->setName("shape");
		Shape->drop();
		ShapeMesh->drop();

		Built = new CVexelMeshSceneNode(0, root, sceneManager, -1);
		Built->setUseOwnMesh(true);
		Built->setName("built");
		Built->drop();

		buffers.clear();
		buffers.push_back(createTriangleBuffer<scene::SMeshBuffer>());
		StockMesh = createMesh(buffers);
		Stock = sceneManager->addMeshSceneNode(StockMesh);
		Stock->setName("stock");
		StockMesh->drop();

		buffers.clear();
		buffers.push_back(createTriangleBuffer<scene::SMeshBuffer>());
		scene::SMesh* frame = createMesh(buffers);
		// One animated mesh is shown by two nodes of different kinds. The natives accept the mesh
		// node \"animated\" for reading but reject the animated mesh node \"walker\", so a
		// difference between them comes from the node and not from the mesh.
		scene::SAnimatedMesh* animated = new scene::SAnimatedMesh(frame);
		frame->drop();
		sceneManager->addMeshSceneNode(animated)->setName("animated");
		sceneManager->addAnimatedMeshSceneNode(animated)->setName("walker");
		animated->drop();

		scene::ISkinnedMesh* skinned = sceneManager->createSkinnedMesh();
		SkinBuffer = skinned->addMeshBuffer();
		fillTriangle(SkinBuffer->Vertices_Standard, SkinBuffer->Indices);
		SkinTangentBuffer = skinned->addMeshBuffer();
		fillTriangle(SkinTangentBuffer->Vertices_Standard, SkinTangentBuffer->Indices);
		// Moves the vertices from the standard array to the tangent array, so from here on this
		// buffer's data is in Vertices_Tangents and Vertices_Standard is empty.
		SkinTangentBuffer->convertToTangents();
		// Comes after both buffers are filled, because it prepares the mesh from what they hold at
		// this point.
		skinned->finalize();
		sceneManager->addMeshSceneNode(skinned)->setName("skinned");
		skinned->drop();

		sceneManager->addCameraSceneNode(0, core::vector3df(0, 0, -20))->setName("camera");
		CVexelMeshSceneNode* bare = new CVexelMeshSceneNode(0, root, sceneManager, -1);
		bare->setName("bare");
		bare->drop();

		// These globals outlive the run that sets them, which lets every later snippet name the
		// nodes directly. The vector v exists so that an argument list can pass a vector without
		// containing further commas.
		ASSERT_TRUE(Engine->executeCode(
			"var shape = pmbGetSceneNodeFromName('shape'), built = pmbGetSceneNodeFromName('built'),"
			" stock = pmbGetSceneNodeFromName('stock'), animated = pmbGetSceneNodeFromName('animated'),"
			" skinned = pmbGetSceneNodeFromName('skinned'), walker = pmbGetSceneNodeFromName('walker'),"
			" camera = pmbGetSceneNodeFromName('camera'), bare = pmbGetSceneNodeFromName('bare'),"
			" v = new vector3d(1, 2, 3);"));
		// Tests compare the log as a whole, so nothing from the setup may remain in it.
		Log.Lines.clear();
	}

	//! Runs the expression (a comma list gives its last value) and returns that as text, and every line
	//! it logged.
	std::pair<std::string, std::vector<std::string>> call(const std::string& snippet)
	{
		// Clearing first ties the returned lines to this one snippet.
		Log.Lines.clear();
		// The parentheses turn a comma list into a single expression: \"set(...), get(...)\" runs
		// both and yields what the second returned.
		const std::string result = value("(" + snippet + ")");
		return { result, Log.Lines };
	}

	//! Every vertex and index of the shape's mesh, to tell whether a call changed anything.
	std::vector<f32> shapeData() const
	{
		// Each vertex gives eight floats (position, normal, first texture coordinates), each index
		// one and each buffer a closing marker. The untouched shape gives 3 * (3 * 8 + 3 + 1) + 1
		// = 85 values. Indices are 16 bits wide, so they fit a float exactly.
		std::vector<f32> data;
		for (u32 b = 0; b < ShapeMesh->getMeshBufferCount(); ++b)
		{
			const scene::IMeshBuffer* buffer = ShapeMesh->getMeshBuffer(b);
			for (u32 v = 0; v < buffer->getVertexCount(); ++v)
			{
				const core::vector3df& p = buffer->getPosition(v);
				const core::vector3df& n = buffer->getNormal(v);
				const core::vector2df& t = buffer->getTCoords(v);
				data.insert(data.end(), { p.X, p.Y, p.Z, n.X, n.Y, n.Z, t.X, t.Y });
			}
			for (u32 i = 0; i < buffer->getIndexCount(); ++i)
				data.push_back(buffer->getIndices()[i]);
			// Marks the end of a buffer, so that empty buffers count too and data moving from one
			// buffer to the next shows up as a difference. No index can equal it, since indices
			// are unsigned.
			data.push_back(-1.0f);
		}
		return data;
	}

	// None of these pointers holds a reference. They are valid while their node is in the scene,
	// so Built must not be used after the test that removes it has done so.
	CVexelMeshSceneNode* Shape = 0;
	scene::SMesh* ShapeMesh = 0;
	CVexelMeshSceneNode* Built = 0;
	scene::IMeshSceneNode* Stock = 0;
	scene::SMesh* StockMesh = 0;
	// Two buffers of the same skinned mesh: this one keeps standard vertices, the next one has
	// been converted to tangent vertices. They let tests look into the arrays without going
	// through the natives.
	scene::SSkinMeshBuffer* SkinBuffer = 0;
	scene::SSkinMeshBuffer* SkinTangentBuffer = 0;
};

// The name is the one the log line uses, which need not be the function called:
// pmbAddMeshBufferVertex reports itself as pmbLibAddMeshBufferVertex.
std::string message(const std::string& name)
{
	return "Could not call " + name + ", invalid parameters.";
}

// One row per native, used to derive invalid calls from a valid one by editing the argument text.
struct SNative
{
	const char* Name;
	//! A valid argument list for the shape.
	const char* Arguments;
	//! What it gives when the call is invalid.
	const char* FailedResult;
	// The name to put into message(), or 0 for a native that fails without logging.
	const char* Message;
};

// The tests edit these lists as text, which sets two rules for new rows. The node comes first and
// is written \"shape\", because its five characters are replaced by other nodes. No argument may
// contain a comma, because the last one is cut off at the last comma. Removing names buffer 9,
// which the shape does not have.
const SNative natives[] = {
	{ "pmbGetSceneNodeMeshBufferCount", "shape", "0", "pmbGetSceneNodeMeshBufferCount" },
	{ "pmbRemoveMeshBuffer", "shape, 9", "undefined", "pmbRemoveMeshBuffer" },
	{ "pmbAddMeshBuffer", "shape", "undefined", "pmbAddMeshBuffer" },
	{ "pmbGetMeshBufferVertexCount", "shape, 0", "0", "pmbGetMeshBufferVertexCount" },
	{ "pmbGetMeshBufferIndexCount", "shape, 0", "0", "pmbGetMeshBufferIndexCount" },
	{ "pmbAddMeshBufferIndex", "shape, 0, 0", "undefined", "pmbAddMeshBufferIndex" },
	{ "pmbAddMeshBufferVertex", "shape, 0, v", "undefined", "pmbLibAddMeshBufferVertex" },
	{ "pmbGetMeshBufferIndexValue", "shape, 0, 0", "undefined", "pmbGetMeshBufferIndexValue" },
	{ "pmbSetMeshBufferIndexValue", "shape, 0, 0, 0", "undefined", "pmbSetMeshBufferIndexValue" },
	{ "pmbGetMeshBufferVertexPosition", "shape, 0, 0", "undefined", "pmbGetMeshBufferVertexPosition" },
	{ "pmbSetMeshBufferVertexPosition", "shape, 0, 0, v", "undefined", "pmbSetMeshBufferVertexPosition" },
	{ "pmbGetMeshBufferVertexTextureCoord", "shape, 0, 0", "undefined", "pmbGetMeshBufferVertexTextureCoord" },
	{ "pmbSetMeshBufferVertexTextureCoord", "shape, 0, 0, v", "undefined", "pmbSetMeshBufferVertexTextureCoord" },
	{ "pmbGetMeshBufferVertexNormal", "shape, 0, 0", "undefined", "pmbGetMeshBufferVertexNormal" },
	{ "pmbSetMeshBufferVertexNormal", "shape, 0, 0, v", "undefined", "pmbSetMeshBufferVertexNormal" },
	{ "pmbGetMeshBufferVertexColor", "shape, 0, 0", "undefined", "pmbGetMeshBufferVertexColor" },
	{ "pmbSetMeshBufferVertexColor", "shape, 0, 0, -1", "undefined", "pmbSetMeshBufferVertexColor" },
	{ "pmbUpdateSceneNodeBoundingBox", "shape", "undefined", 0 },
};

// Tries each native with one argument too few and one too many. The lists are otherwise valid, so
// the count alone must cause the failure.
TEST_F(ScriptMeshBufferTest, WrongArgumentCountsLogTheMessageAndChangeNothing)
{
	const std::vector<f32> before = shapeData();
	for (const SNative& native : natives)
	{
		const std::string arguments = native.Arguments;
		// \"shape, 0, v\" becomes \"shape, 0\", and \"shape\", having no comma, becomes an empty
		// list.
		const size_t lastComma = arguments.rfind(',');
		const std::string fewer = lastComma == std::string::npos ? "" : arguments.substr(0, lastComma);
		for (const std::string& list : { fewer, arguments + ", 0" })
		{
			const std::string snippet = std::string(native.Name) + "(" + list + ")";
			const auto [result, lines] = call(snippet);
			EXPECT_EQ(native.FailedResult, result) << snippet;
			if (native.Message)
				EXPECT_EQ(std::vector<std::string>{ message(native.Message) }, lines) << snippet;
			else
				EXPECT_TRUE(lines.empty()) << snippet;
		}
	}
	// The setters were given a valid shape, so this shows that none of them acted before checking
	// the number of arguments.
	EXPECT_EQ(before, shapeData());
	EXPECT_EQ(4u, ShapeMesh->getMeshBufferCount());
}

// First puts 7 unsuitable nodes into all 18 natives, then gives single arguments of the wrong type
// alongside a node that is fine. Both parts expect the native's failure result and, unless it is a
// silent one, exactly one line.
TEST_F(ScriptMeshBufferTest, InvalidNodesAndArgumentTypes)
{
	// A node that is not a mesh node (or is one without a mesh), and handles that are no handles.
	const char* nodes[] = { "camera", "walker", "bare", "'shape'", "12", "{}", "pmbGetRootSceneNode()" };
	for (const char* node : nodes)
		for (const SNative& native : natives)
		{
			std::string arguments = native.Arguments;
			// Overwrites the leading \"shape\", five characters long: \"shape, 0, v\" becomes
			// \"camera, 0, v\".
			arguments.replace(0, 5, node);
			const std::string snippet = std::string(native.Name) + "(" + arguments + ")";
			const auto [result, lines] = call(snippet);
			EXPECT_EQ(native.FailedResult, result) << snippet;
			// The buffer count and the bounding box refresh take such nodes silently.
			const bool silent = !native.Message || std::string(native.Name) == "pmbGetSceneNodeMeshBufferCount";
			EXPECT_EQ(silent ? std::vector<std::string>{} : std::vector<std::string>{ message(native.Message) }, lines)
				<< snippet;
		}

	struct SCase
	{
		const char* Snippet;
		const char* Result;
		// The name for message(), or 0 where nothing may be logged.
		const char* Message;
	};
	// Arguments of the wrong type where a number or a vector belongs, on a valid mesh node.
	const SCase cases[] = {
		{ "pmbGetMeshBufferVertexCount(shape, '0')", "0", "pmbGetMeshBufferVertexCount" },
		{ "pmbGetMeshBufferIndexCount(shape, {})", "0", "pmbGetMeshBufferIndexCount" },
		{ "pmbGetMeshBufferVertexPosition(shape, 0, null)", "undefined", "pmbGetMeshBufferVertexPosition" },
		{ "pmbGetMeshBufferVertexNormal(shape, true, 0)", "undefined", "pmbGetMeshBufferVertexNormal" },
		{ "pmbGetMeshBufferVertexTextureCoord(shape, 0, NaN)", "undefined", "pmbGetMeshBufferVertexTextureCoord" },
		{ "pmbGetMeshBufferVertexColor(shape, 0, shape)", "undefined", "pmbGetMeshBufferVertexColor" },
		{ "pmbSetMeshBufferVertexPosition(shape, 0, 0, 5)", "undefined", "pmbSetMeshBufferVertexPosition" },
		{ "pmbSetMeshBufferVertexNormal(shape, 0, 0, 'up')", "undefined", "pmbSetMeshBufferVertexNormal" },
		{ "pmbSetMeshBufferVertexTextureCoord(shape, 0, 0, shape)", "undefined",
			"pmbSetMeshBufferVertexTextureCoord" },
		{ "pmbSetMeshBufferVertexColor(shape, 0, 0, 'red')", "undefined", "pmbSetMeshBufferVertexColor" },
		{ "pmbSetMeshBufferVertexColor(shape, 0, 0, new vector3d(1, 2, 3))", "undefined",
			"pmbSetMeshBufferVertexColor" },
		{ "pmbAddMeshBufferVertex(shape, 0, 1)", "undefined", "pmbLibAddMeshBufferVertex" },
		{ "pmbAddMeshBufferVertex(shape, 0, function(){})", "undefined", "pmbLibAddMeshBufferVertex" },
		{ "pmbAddMeshBufferIndex(shape, 0, '1')", "undefined", "pmbAddMeshBufferIndex" },
		{ "pmbGetMeshBufferIndexValue(shape, 0, undefined)", "undefined", "pmbGetMeshBufferIndexValue" },
		{ "pmbSetMeshBufferIndexValue(shape, 0, 0, {})", "undefined", "pmbSetMeshBufferIndexValue" },
		{ "pmbRemoveMeshBuffer(shape, 'all')", "undefined", "pmbRemoveMeshBuffer" },
		// Buffers of a mesh that is not a plain static mesh cannot come and go.
		{ "pmbAddMeshBuffer(animated)", "undefined", "pmbAddMeshBuffer" },
		{ "pmbAddMeshBuffer(skinned)", "undefined", "pmbAddMeshBuffer" },
		{ "pmbRemoveMeshBuffer(animated, 0)", "undefined", "pmbRemoveMeshBuffer" },
		{ "pmbRemoveMeshBuffer(skinned, 0)", "undefined", "pmbRemoveMeshBuffer" },
		{ "pmbUpdateSceneNodeBoundingBox(animated)", "undefined", 0 },
	};
	const std::vector<f32> before = shapeData();
	for (const SCase& c : cases)
	{
		const auto [result, lines] = call(c.Snippet);
		EXPECT_EQ(c.Result, result) << c.Snippet;
		EXPECT_EQ(c.Message ? std::vector<std::string>{ message(c.Message) } : std::vector<std::string>{}, lines)
			<< c.Snippet;
	}
	EXPECT_EQ(before, shapeData());
	// The rejected calls above tried to add and remove buffers on these two meshes. Their counts
	// must still be those from SetUp, which also shows that reading such meshes is allowed.
	EXPECT_EQ("1", value("pmbGetSceneNodeMeshBufferCount(animated)"));
	EXPECT_EQ("2", value("pmbGetSceneNodeMeshBufferCount(skinned)"));
}

// A script may keep a handle longer than the node lives. Using it afterwards must act like any
// invalid node: 0 for the count, a logged message for the change.
TEST_F(ScriptMeshBufferTest, StaleHandlesAreRejected)
{
	ASSERT_TRUE(Engine->executeCode("var gone = pmbGetSceneNodeFromName('built');"));
	// The node has no buffers yet, so 0 + 1 gives \"1\"; the sum also proves that the count is a
	// number and not text.
	EXPECT_EQ("1", value("pmbGetSceneNodeMeshBufferCount(gone) + 1"));
	// SetUp dropped its own reference, so leaving the parent destroys the node and Built points to
	// nothing from here on.
	Built->remove();
	Engine->executeCode("1");
	EXPECT_EQ("0", value("pmbGetSceneNodeMeshBufferCount(gone)"));
	// The extra parentheses around the expected pair are needed because the preprocessor would
	// split the macro's arguments at the commas inside the braces.
	EXPECT_EQ((std::pair<std::string, std::vector<std::string>>{ "undefined", { message("pmbAddMeshBuffer") } }),
		call("pmbAddMeshBuffer(gone)"));
}

// A number that names no buffer is not a wrong argument: reading, setting and removing do nothing
// and log nothing. Only the two appending calls log their message.
TEST_F(ScriptMeshBufferTest, MissingBuffersBehaveAlike)
{
	struct SCase
	{
		const char* Call;
		const char* Result;
		//! The function whose message is logged, or 0 for none.
		const char* Message;
	};
	// BUFFER stands for the buffer index.
	const SCase cases[] = {
		{ "pmbGetMeshBufferVertexCount(shape, BUFFER)", "0", 0 },
		{ "pmbGetMeshBufferIndexCount(shape, BUFFER)", "0", 0 },
		{ "pmbGetMeshBufferVertexPosition(shape, BUFFER, 0)", "undefined", 0 },
		{ "pmbGetMeshBufferVertexNormal(shape, BUFFER, 0)", "undefined", 0 },
		{ "pmbGetMeshBufferVertexTextureCoord(shape, BUFFER, 0)", "undefined", 0 },
		{ "pmbGetMeshBufferVertexColor(shape, BUFFER, 0)", "undefined", 0 },
		{ "pmbGetMeshBufferIndexValue(shape, BUFFER, 0)", "undefined", 0 },
		{ "pmbSetMeshBufferVertexPosition(shape, BUFFER, 0, new vector3d(5, 5, 5))", "undefined", 0 },
		{ "pmbSetMeshBufferVertexNormal(shape, BUFFER, 0, new vector3d(5, 5, 5))", "undefined", 0 },
		{ "pmbSetMeshBufferVertexTextureCoord(shape, BUFFER, 0, new vector3d(5, 5, 5))", "undefined", 0 },
		{ "pmbSetMeshBufferVertexColor(shape, BUFFER, 0, 5)", "undefined", 0 },
		{ "pmbSetMeshBufferIndexValue(shape, BUFFER, 0, 5)", "undefined", 0 },
		{ "pmbRemoveMeshBuffer(shape, BUFFER)", "undefined", 0 },
		// Appending has nowhere to go: the script is told.
		{ "pmbAddMeshBufferVertex(shape, BUFFER, new vector3d(5, 5, 5))", "undefined", "pmbLibAddMeshBufferVertex" },
		{ "pmbAddMeshBufferIndex(shape, BUFFER, 0)", "undefined", "pmbAddMeshBufferIndex" },
	};
	const std::vector<f32> before = shapeData();
	// The shape has buffers 0 to 3, so 4 is the first index past the end. \"-0.5 - 1\" is -1.5,
	// which is out of range whichever way it is rounded, and the infinities have no integer value
	// at all.
	for (const char* buffer : { "-1", "4", "99", "-0.5 - 1", "Infinity", "-Infinity" })
		for (const SCase& c : cases)
		{
			std::string snippet = c.Call;
			// Each call contains the placeholder once, and the search respects case, so \"Buffer\"
			// in the function names is not matched.
			snippet.replace(snippet.find("BUFFER"), 6, buffer);
			const auto [result, lines] = call(snippet);
			EXPECT_EQ(c.Result, result) << snippet;
			EXPECT_EQ(c.Message ? std::vector<std::string>{ message(c.Message) } : std::vector<std::string>{}, lines)
				<< snippet;
		}
	EXPECT_EQ(before, shapeData());
	// Removing was among the calls, so the count is checked as well as the contents.
	EXPECT_EQ(4u, ShapeMesh->getMeshBufferCount());
}

// Runs the same rows on five buffers that all start as the same triangle. Within a buffer the
// order matters: the rows that read the initial values come before those that overwrite them.
// Fractions are cut off, so vertex 2.9 is vertex 2, and colours return as signed numbers:
// 0x80123457 is 2148676695, less 2^32 gives -2146290601, while 0x7F0000FF is below 2^31 and stays
// positive.
TEST_F(ScriptMeshBufferTest, VertexFieldsRoundTripOnEveryVertexType)
{
	struct SCase
	{
		const char* Snippet;
		const char* Expected;
	};
	// NODE, BUFFER: each buffer with vertices, of every vertex type and buffer class.
	const SCase cases[] = {
		{ "pmbGetMeshBufferVertexPosition(NODE, BUFFER, 1)", "(1, 0, 0)" },
		{ "pmbGetMeshBufferVertexPosition(NODE, BUFFER, 2.9)", "(0, 1, 0)" },
		{ "pmbGetMeshBufferVertexPosition(NODE, BUFFER, 3)", "undefined" },
		{ "pmbGetMeshBufferVertexPosition(NODE, BUFFER, -1)", "undefined" },
		{ "pmbGetMeshBufferVertexNormal(NODE, BUFFER, 0)", "(0, 0, 1)" },
		{ "pmbGetMeshBufferVertexTextureCoord(NODE, BUFFER, 1)", "(1, 0, 0)" },
		{ "pmbGetMeshBufferVertexColor(NODE, BUFFER, 0)", "-15720400" },
		{ "pmbSetMeshBufferVertexPosition(NODE, BUFFER, 1, new vector3d(1.5, -2, 3)),"
		  " pmbGetMeshBufferVertexPosition(NODE, BUFFER, 1)",
			"(1.5, -2, 3)" },
		{ "pmbSetMeshBufferVertexPosition(NODE, BUFFER, 0, {y: 7}), pmbGetMeshBufferVertexPosition(NODE, BUFFER, 0)",
			"(0, 7, 0)" },
		// Normals are stored as given, not normalized.
		{ "pmbSetMeshBufferVertexNormal(NODE, BUFFER, 2, new vector3d(0, 3, 4)),"
		  " pmbGetMeshBufferVertexNormal(NODE, BUFFER, 2)",
			"(0, 3, 4)" },
		{ "pmbSetMeshBufferVertexTextureCoord(NODE, BUFFER, 2, new vector3d(0.25, 0.75, 9)),"
		  " pmbGetMeshBufferVertexTextureCoord(NODE, BUFFER, 2)",
			"(0.25, 0.75, 0)" },
		{ "pmbSetMeshBufferVertexColor(NODE, BUFFER, 1, -1), pmbGetMeshBufferVertexColor(NODE, BUFFER, 1)", "-1" },
		// Colours with every bit in use survive exactly, in the unsigned form too.
		{ "pmbSetMeshBufferVertexColor(NODE, BUFFER, 1, 0x80123457), pmbGetMeshBufferVertexColor(NODE, BUFFER, 1)",
			"-2146290601" },
		{ "pmbSetMeshBufferVertexColor(NODE, BUFFER, 1, 0x7F0000FF), pmbGetMeshBufferVertexColor(NODE, BUFFER, 1)",
			"2130706687" },
		{ "pmbSetMeshBufferVertexColor(NODE, BUFFER, 2, 2.9), pmbGetMeshBufferVertexColor(NODE, BUFFER, 2)", "2" },
		// A vertex that does not exist stays out of reach.
		{ "pmbSetMeshBufferVertexPosition(NODE, BUFFER, 3, new vector3d(9, 9, 9)),"
		  " pmbGetMeshBufferVertexCount(NODE, BUFFER)",
			"3" },
	};
	// Standard, two-coordinate and tangent vertices in the shape, then standard and tangent
	// vertices in the skinned mesh, whose buffers are of another class.
	const char* buffers[][2] = { { "shape", "0" }, { "shape", "1" }, { "shape", "2" }, { "skinned", "0" },
		{ "skinned", "1" } };
	for (const auto& buffer : buffers)
		for (const SCase& c : cases)
		{
			std::string snippet = c.Snippet;
			// Repeats because a row that sets and then reads names the node twice. It ends because
			// no replacement contains the placeholder itself.
			for (size_t at; (at = snippet.find("NODE")) != std::string::npos;)
				snippet.replace(at, 4, buffer[0]);
			for (size_t at; (at = snippet.find("BUFFER")) != std::string::npos;)
				snippet.replace(at, 6, buffer[1]);
			const auto [result, lines] = call(snippet);
			EXPECT_EQ(c.Expected, result) << snippet;
			EXPECT_TRUE(lines.empty()) << snippet;
		}
	// What the script wrote is what the buffers hold.
	EXPECT_EQ(0x7F0000FFu, static_cast<video::S3DVertexTangents*>(ShapeMesh->getMeshBuffer(2)->getVertices())[1].Color.color);
	// Looks at the arrays directly, so a setter and getter that agreed with each other but used
	// the wrong place would not pass. The values are the last ones the rows wrote to vertex 2; the
	// third texture component, 9, has nowhere to be stored.
	EXPECT_EQ(core::vector3df(0, 3, 4), SkinTangentBuffer->Vertices_Tangents[2].Normal);
	EXPECT_EQ(core::vector2df(0.25f, 0.75f), SkinBuffer->Vertices_Standard[2].TCoords);
	// Each change is marked for hardware buffers.
	EXPECT_GT(ShapeMesh->getMeshBuffer(0)->getChangedID_Vertex(), 1u);
}

// Appending stores the given value plus the buffer's current vertex count, whereas setting stores
// the value as it is; both keep just the low 16 bits.
TEST_F(ScriptMeshBufferTest, IndicesAreSixteenBitsAndAppendedPastTheVertices)
{
	struct SCase
	{
		const char* Snippet;
		const char* Expected;
	};
	// The rows run in order on the same buffers, so positions 3 and 4 exist only after the appends
	// before them. On three vertices 65535 becomes 65538 and wraps to 2, and 2.9 is cut to 2 and
	// becomes 5. Setting 70000 leaves 70000 - 65536 = 4464, and -2 leaves 65534.
	const SCase cases[] = {
		{ "pmbGetMeshBufferIndexCount(shape, 0)", "3" },
		{ "pmbGetMeshBufferIndexValue(shape, 0, 2)", "2" },
		// Position equal to the count, or below 0: none.
		{ "pmbGetMeshBufferIndexValue(shape, 0, 3)", "undefined" },
		{ "pmbGetMeshBufferIndexValue(shape, 0, -1)", "undefined" },
		// Appending adds the vertex count: value 0 on three vertices stores 3, on an empty buffer 0.
		{ "pmbAddMeshBufferIndex(shape, 0, 0), pmbGetMeshBufferIndexValue(shape, 0, 3)", "3" },
		{ "pmbGetMeshBufferIndexCount(shape, 0)", "4" },
		{ "pmbAddMeshBufferIndex(shape, 3, 0), pmbGetMeshBufferIndexValue(shape, 3, 0)", "0" },
		{ "pmbAddMeshBufferIndex(shape, 3, -1), pmbGetMeshBufferIndexValue(shape, 3, 1)", "65535" },
		{ "pmbAddMeshBufferIndex(shape, 0, 65535), pmbGetMeshBufferIndexValue(shape, 0, 4)", "2" },
		{ "pmbAddMeshBufferIndex(shape, 1, 2.9), pmbGetMeshBufferIndexValue(shape, 1, 3)", "5" },
		{ "pmbAddMeshBufferIndex(shape, 2, 1), pmbGetMeshBufferIndexValue(shape, 2, 3)", "4" },
		{ "pmbAddMeshBufferIndex(skinned, 0, 1), pmbGetMeshBufferIndexValue(skinned, 0, 3)", "4" },
		// Setting stores raw values, truncated to 16 bits, and only inside the array.
		{ "pmbSetMeshBufferIndexValue(shape, 0, 1, 70000), pmbGetMeshBufferIndexValue(shape, 0, 1)", "4464" },
		{ "pmbSetMeshBufferIndexValue(shape, 0, 1, -2), pmbGetMeshBufferIndexValue(shape, 0, 1)", "65534" },
		{ "pmbSetMeshBufferIndexValue(skinned, 1, 0, 2), pmbGetMeshBufferIndexValue(skinned, 1, 0)", "2" },
		{ "pmbSetMeshBufferIndexValue(shape, 0, 5, 1), pmbGetMeshBufferIndexCount(shape, 0)", "5" },
	};
	for (const SCase& c : cases)
	{
		const auto [result, lines] = call(c.Snippet);
		EXPECT_EQ(c.Expected, result) << c.Snippet;
		EXPECT_TRUE(lines.empty()) << c.Snippet;
	}
	EXPECT_EQ(4u, SkinBuffer->Indices.size());
	// Appended indices bring no vertices with them, which is why the offset was 3 for every append
	// to this buffer.
	EXPECT_EQ(3u, ShapeMesh->getMeshBuffer(0)->getVertexCount());
}

// A script supplies just a position. The new vertex must take the buffer's own vertex type, with
// white as its colour and zero in every other field, and must widen the buffer's box but not the
// mesh's.
TEST_F(ScriptMeshBufferTest, AppendedVerticesKeepTheirTypeAndGrowTheBox)
{
	// A copy, since the box inside the mesh is compared with it after the appends.
	const core::aabbox3df meshBox = ShapeMesh->getBoundingBox();
	ASSERT_TRUE(Engine->executeCode("pmbAddMeshBufferVertex(shape, 0, new vector3d(4, 5, 6));"
									"pmbAddMeshBufferVertex(shape, 1, new vector3d(4, 5, 6));"
									"pmbAddMeshBufferVertex(shape, 2, new vector3d(4, 5, 6));"
									"pmbAddMeshBufferVertex(shape, 3, new vector3d(-4, 5, 6));"
									"pmbAddMeshBufferVertex(skinned, 1, new vector3d(4, 5, 6));"));
	EXPECT_TRUE(Log.Lines.empty());
	EXPECT_EQ("4,4,4,1", value("[0, 1, 2, 3].map(function(b) { return pmbGetMeshBufferVertexCount(shape, b); })"));

	// Fetched after the appends, because growing an array can move its vertices and leave an
	// earlier pointer dangling.
	const video::S3DVertex* standard = static_cast<video::S3DVertex*>(ShapeMesh->getMeshBuffer(0)->getVertices());
	const video::S3DVertex2TCoords* twoCoords =
		static_cast<video::S3DVertex2TCoords*>(ShapeMesh->getMeshBuffer(1)->getVertices());
	const scene::IMeshBuffer* tangentBuffer = ShapeMesh->getMeshBuffer(2);
	// The vertices come as an untyped pointer, so the type is confirmed before the cast; with
	// another type, element 3 would be looked for at the wrong distance.
	ASSERT_EQ(video::EVT_TANGENTS, tangentBuffer->getVertexType());
	const video::S3DVertexTangents& tangent = static_cast<const video::S3DVertexTangents*>(tangentBuffer->getVertices())[3];
	const video::S3DVertexTangents& skin = SkinTangentBuffer->Vertices_Tangents[3];
	// The larger types derive from S3DVertex, so their common fields can be checked through one
	// base pointer. Each element is picked through its own type first, because stepping a base
	// pointer would use the size of the smaller vertex.
	for (const video::S3DVertex* vertex : { &standard[3], static_cast<const video::S3DVertex*>(&twoCoords[3]),
			 static_cast<const video::S3DVertex*>(&tangent), static_cast<const video::S3DVertex*>(&skin) })
	{
		EXPECT_EQ(core::vector3df(4, 5, 6), vertex->Pos);
		EXPECT_EQ(core::vector3df(0, 0, 0), vertex->Normal);
		EXPECT_EQ(core::vector2df(0, 0), vertex->TCoords);
		EXPECT_EQ(0xFFFFFFFFu, vertex->Color.color);
	}
	EXPECT_EQ(core::vector2df(0, 0), twoCoords[3].TCoords2);
	for (const video::S3DVertexTangents* vertex : { &tangent, &skin })
	{
		EXPECT_EQ(core::vector3df(0, 0, 0), vertex->Tangent);
		EXPECT_EQ(core::vector3df(0, 0, 0), vertex->Binormal);
	}
	EXPECT_EQ(4u, SkinTangentBuffer->Vertices_Tangents.size());
	// The tangent skin buffer also has a standard array. The append must choose the array by the
	// current vertex type and leave this one empty.
	EXPECT_TRUE(SkinTangentBuffer->Vertices_Standard.empty());

	// The triangle spans (0, 0, 0) to (1, 1, 0), and the vertex at (4, 5, 6) stretches that to (0,
	// 0, 0) to (4, 5, 6).
	EXPECT_EQ(core::aabbox3df(0, 0, 0, 4, 5, 6), ShapeMesh->getMeshBuffer(2)->getBoundingBox());
	EXPECT_EQ(core::aabbox3df(0, 0, 0, 4, 5, 6), SkinTangentBuffer->getBoundingBox());
	// An empty buffer's first vertex is its whole box, not added to a placeholder.
	EXPECT_EQ(core::aabbox3df(-4, 5, 6, -4, 5, 6), ShapeMesh->getMeshBuffer(3)->getBoundingBox());
	// The mesh's box waits for the refresh.
	EXPECT_EQ(meshBox, ShapeMesh->getBoundingBox());
}

// Buffers are appended at the end and removing one closes the gap, so a script's buffer indices
// above the removed one drop by one.
TEST_F(ScriptMeshBufferTest, BuffersComeAndGoOnPlainMeshes)
{
	scene::IMeshBuffer* first = ShapeMesh->getMeshBuffer(0);
	// Keeps the buffer alive after the mesh has released it, so that its reference count can still
	// be read below.
	first->grab();
	EXPECT_EQ("5", value("(pmbAddMeshBuffer(shape), pmbGetSceneNodeMeshBufferCount(shape))"));
	const scene::IMeshBuffer* added = ShapeMesh->getMeshBuffer(4);
	EXPECT_EQ(video::EVT_STANDARD, added->getVertexType());
	EXPECT_EQ(0u, added->getVertexCount());
	EXPECT_EQ(0u, added->getIndexCount());
	EXPECT_TRUE(added->getMaterial() == video::SMaterial());

	EXPECT_EQ("4", value("(pmbRemoveMeshBuffer(shape, 0), pmbGetSceneNodeMeshBufferCount(shape))"));
	// The mesh let go of the buffer and the others moved up.
	EXPECT_EQ(1, first->getReferenceCount());
	first->drop();
	EXPECT_EQ(video::EVT_2TCOORDS, ShapeMesh->getMeshBuffer(0)->getVertexType());
	// Four buffers remain after the removal, and the one added at index 4 is now at index 3.
	EXPECT_EQ(added, ShapeMesh->getMeshBuffer(3));
	// Valid indices are now 0 to 3, so both removals name no buffer and must leave the count
	// alone, without a log line.
	EXPECT_EQ("4", value("(pmbRemoveMeshBuffer(shape, 4), pmbRemoveMeshBuffer(shape, -1),"
						 " pmbGetSceneNodeMeshBufferCount(shape))"));
	EXPECT_TRUE(Log.Lines.empty());
	// Our node draws owned meshes with the buffers' own materials, so its count follows the mesh.
	EXPECT_EQ(4u, Shape->getMaterialCount());
}

// Follows two materials through an append and a removal by giving each a recognisable setting:
// wireframe for the first, no lighting for the second.
TEST_F(ScriptMeshBufferTest, TheEngineMeshNodeKeepsAMaterialPerBuffer)
{
	Stock->getMaterial(0).Wireframe = true;
	EXPECT_EQ("2", value("(pmbAddMeshBuffer(stock), pmbGetSceneNodeMeshBufferCount(stock))"));
	// It draws buffer i with its material i: one more buffer needs one more material, and its own stay.
	ASSERT_EQ(2u, Stock->getMaterialCount());
	EXPECT_TRUE(Stock->getMaterial(0).Wireframe);
	EXPECT_FALSE(Stock->getMaterial(1).Wireframe);
	// Marks the material that came with the new buffer, so it can be told apart once it has moved
	// to index 0.
	Stock->getMaterial(1).Lighting = false;

	// Removing buffer 0 must also remove material 0, not the last one. What is left is the former
	// material 1: no wireframe and no lighting.
	EXPECT_EQ("1", value("(pmbRemoveMeshBuffer(stock, 0), pmbGetSceneNodeMeshBufferCount(stock))"));
	ASSERT_EQ(1u, Stock->getMaterialCount());
	EXPECT_FALSE(Stock->getMaterial(0).Wireframe);
	EXPECT_FALSE(Stock->getMaterial(0).Lighting);
}

// Builds geometry the way a script does and shows when boxes change: appending a vertex grows the
// buffer's box, moving one leaves it, and the explicit refresh recalculates the buffers, the mesh
// and the node.
TEST_F(ScriptMeshBufferTest, TriangleBuiltFromScriptGetsItsBoundingBox)
{
	// Indices first: on the empty buffer they are stored as given.
	ASSERT_TRUE(Engine->executeCode("pmbAddMeshBuffer(built); pmbAddMeshBuffer(built);"
									"var b = pmbGetSceneNodeMeshBufferCount(built) - 1;"
									"for (var i = 0; i < 3; ++i) pmbAddMeshBufferIndex(built, b, i);"
									"pmbAddMeshBufferVertex(built, b, new vector3d(10, 0, 0));"
									"pmbAddMeshBufferVertex(built, b, new vector3d(10, 5, 0));"
									"pmbAddMeshBufferVertex(built, b, new vector3d(10, 0, 5));"
									"pmbSetMeshBufferVertexPosition(built, b, 2, new vector3d(10, 0, 8));"));
	EXPECT_TRUE(Log.Lines.empty());
	// The script added two buffers and filled the last, so buffer 0 is empty and buffer 1 is the
	// triangle.
	scene::IMesh* mesh = Built->getMesh();
	ASSERT_EQ(2u, mesh->getMeshBufferCount());
	const scene::IMeshBuffer* triangle = mesh->getMeshBuffer(1);
	EXPECT_EQ("0,1,2", value("[0, 1, 2].map(function(i) { return pmbGetMeshBufferIndexValue(built, b, i); })"));
	// Setting a position leaves the boxes as they were.
	EXPECT_EQ(core::aabbox3df(10, 0, 0, 10, 5, 5), triangle->getBoundingBox());

	ASSERT_TRUE(Engine->executeCode("pmbUpdateSceneNodeBoundingBox(built);"));
	// The third vertex was appended at z = 5 and then moved to z = 8; only now does the box
	// follow.
	EXPECT_EQ(core::aabbox3df(10, 0, 0, 10, 5, 8), triangle->getBoundingBox());
	// The empty buffer has no extent of its own: the mesh is the triangle's box, not stretched to the origin.
	EXPECT_EQ(core::aabbox3df(10, 0, 0, 10, 5, 8), mesh->getBoundingBox());
	EXPECT_EQ(core::aabbox3df(10, 0, 0, 10, 5, 8), Built->getBoundingBox());

	// The refresh follows later moves, on meshes read from documents as well.
	ASSERT_TRUE(Engine->executeCode("pmbSetMeshBufferVertexPosition(shape, 0, 1, new vector3d(-3, 0, 0));"
									"pmbUpdateSceneNodeBoundingBox(shape);"));
	// Vertex 1 moved from x = 1 to x = -3, so this box now ends at x = 0: the refresh recalculates
	// it and does not merely widen it. The mesh still reaches x = 1 because its other buffers kept
	// their vertices.
	EXPECT_EQ(core::aabbox3df(-3, 0, 0, 0, 1, 0), ShapeMesh->getMeshBuffer(0)->getBoundingBox());
	EXPECT_EQ(core::aabbox3df(-3, 0, 0, 1, 1, 0), ShapeMesh->getBoundingBox());
	EXPECT_TRUE(Log.Lines.empty());
}

// Draws meshes after scripts added and removed buffers, and uses the number of triangles drawn to
// tell that each buffer was taken once and empty ones did no harm.
TEST_F(ScriptMeshBufferTest, EditedMeshesAreDrawn)
{
	scene::ISceneManager* sceneManager = Device->getSceneManager();
	core::array<scene::ISceneNode*> all;
	sceneManager->getSceneNodesFromType(scene::ESNT_ANY, all);
	for (u32 i = 0; i < all.size(); ++i)
	{
		// The root is left alone, since hiding it would hide every node below it.
		if (all[i] == sceneManager->getRootSceneNode())
			continue;
		// Without culling, the triangle count does not depend on the camera's view or on the
		// boxes.
		all[i]->setAutomaticCulling(scene::EAC_OFF);
		const core::stringc name = all[i]->getName();
		// Shows only the nodes whose triangles are counted, and the camera; the other mesh nodes
		// would add to the total.
		all[i]->setVisible(name == "shape" || name == "built" || name == "stock" || name == "camera");
	}
	// Gives built one triangle. Stock goes from one to three and loses its first, so two are left.
	// Shape loses its standard triangle and gains an empty buffer, which leaves two triangles and
	// two empty buffers: 1 + 2 + 2 = 5.
	ASSERT_TRUE(Engine->executeCode(
		"function triangle(node) {"
		"  pmbAddMeshBuffer(node);"
		"  var b = pmbGetSceneNodeMeshBufferCount(node) - 1;"
		"  for (var i = 0; i < 3; ++i) pmbAddMeshBufferIndex(node, b, i);"
		"  pmbAddMeshBufferVertex(node, b, new vector3d(0, 0, 0));"
		"  pmbAddMeshBufferVertex(node, b, new vector3d(1, 0, 0));"
		"  pmbAddMeshBufferVertex(node, b, new vector3d(0, 1, 0));"
		"  pmbSetMeshBufferVertexColor(node, b, 0, 0xFFFF0000);"
		"  pmbUpdateSceneNodeBoundingBox(node);"
		"}"
		"triangle(built); triangle(stock); triangle(stock); pmbRemoveMeshBuffer(stock, 0);"
		"pmbRemoveMeshBuffer(shape, 0); pmbAddMeshBuffer(shape);"));
	EXPECT_TRUE(Log.Lines.empty());

	video::IVideoDriver* driver = Device->getVideoDriver();
	for (int frame = 0; frame < 2; ++frame)
	{
		ASSERT_TRUE(driver->beginScene(true, true, video::SColor(255, 0, 0, 0)));
		sceneManager->drawAll();
		ASSERT_TRUE(driver->endScene());
	}
	// shape: two triangles left and two empty buffers; built: one; stock: two after removing its first.
	EXPECT_EQ(5u, driver->getPrimitiveCountDrawn());
	// The engine's mesh node picks a material by buffer index, so the two counts must still match
	// after the edits.
	EXPECT_EQ(Stock->getMesh()->getMeshBufferCount(), Stock->getMaterialCount());
}

// A buffer with an index past its last vertex is skipped while drawing and reported once, and it
// is drawn again as soon as its indices fit. The test needs real pixels, so it brings its own
// software device and scene and points the script engine at them for the duration.
TEST_F(ScriptMeshBufferTest, BuffersWithIndicesPastTheirVerticesAreNotDrawnUntilWhole)
{
	// Burning's video read the vertex an index names without a check, and crashed at the next frame.
	CSoftwareDriverDevice* software = new CSoftwareDriverDevice(Device, core::dimension2du(64, 48));
	video::IVideoDriver* driver = software->getVideoDriver();
	ASSERT_TRUE(driver);
	scene::ISceneManager* manager = software->createSceneManager();
	// Sends this scene's messages to the fixture's logger, so that the lines checked below arrive
	// in Log.
	CSceneManagerExtension::get(manager)->setLogger(Device->getLogger());
	scene::IMesh* cube = manager->getGeometryCreator()->createCubeMesh(core::vector3df(10, 10, 10));
	// With lighting off, the cube shows its white vertex colour although the scene has no light.
	cube->getMeshBuffer(0)->getMaterial().Lighting = false;
	CVexelMeshSceneNode* box = new CVexelMeshSceneNode(0, manager->getRootSceneNode(), manager, -1);
	box->setOwnMesh(cube);
	box->setName("box");
	box->drop();
	cube->drop();
	// Looks straight at the origin, where the cube is, so the cube covers the middle of the
	// picture.
	manager->addCameraSceneNode(0, core::vector3df(0, 0, -30), core::vector3df(0, 0, 0));
	Engine->setSceneManager(manager);
	ASSERT_TRUE(Engine->executeCode("var box = pmbGetSceneNodeFromName('box');"));
	// Read from the cube as text instead of being fixed here, for use in the expected lines and to
	// restore the first two indices later.
	const std::string vertices = value("pmbGetMeshBufferVertexCount(box, 0)");
	const std::string first = value("pmbGetMeshBufferIndexValue(box, 0, 0)");
	const std::string second = value("pmbGetMeshBufferIndexValue(box, 0, 1)");

	// The middle of the screen after a frame: the white cube, or the black background.
	const auto frame = [&]() {
		driver->beginScene(true, true, video::SColor(0xFF000000));
		manager->drawAll();
		// Masks out alpha, leaving 0xFFFFFF for the white cube and 0 for the background.
		return software->pixel(32, 24).color & 0xFFFFFF;
	};
	struct SStep
	{
		std::string Script;
		bool Drawn;
		//! The line the first frame after the step logs, if any.
		std::string Line;
	};
	const std::string unfit = "box: Mesh buffer 0 is not drawn until it is whole: index ";
	// The steps build on each other. The cube has 12 triangles and so 36 indices, which puts the
	// first appended index at position 36. Appending 0 stores the vertex count itself, one past
	// the last vertex, so the buffer stays unfit until the last step adds the three vertices.
	// Those lie on one line, so the new triangle has no area and the picture stays the same.
	const SStep steps[] = {
		{ "", true, "" },
		{ "pmbSetMeshBufferIndexValue(box, 0, 0, 60000)", false,
			unfit + "60000 at position 0 is past its " + vertices + " vertices" },
		// Still unfit after another change: no second line.
		{ "pmbSetMeshBufferIndexValue(box, 0, 1, 60001)", false, "" },
		{ "pmbSetMeshBufferIndexValue(box, 0, 0, " + first + "); pmbSetMeshBufferIndexValue(box, 0, 1, " + second + ")",
			true, "" },
		// Indices first, then the vertices they name, as scripts build geometry.
		{ "for (var i = 0; i < 3; ++i) pmbAddMeshBufferIndex(box, 0, i)", false,
			unfit + vertices + " at position 36 is past its " + vertices + " vertices" },
		{ "for (var i = 0; i < 3; ++i) pmbAddMeshBufferVertex(box, 0, new vector3d(i, 0, 0))", true, "" },
	};
	for (const SStep& step : steps)
	{
		ASSERT_TRUE(Engine->executeCode(step.Script.c_str())) << step.Script;
		// Cleared after the script and before the frames, so the comparison below sees just what
		// drawing logs.
		Log.Lines.clear();
		// Several frames per step show that the line is logged once and not on each frame.
		for (int i = 0; i < 3; ++i)
			EXPECT_EQ(step.Drawn ? 0xFFFFFFu : 0u, frame()) << step.Script;
		EXPECT_EQ(step.Line.empty() ? std::vector<std::string>() : std::vector<std::string>{ step.Line }, Log.Lines)
			<< step.Script;
	}
	// Unfit indices stay as the script stored them.
	ASSERT_TRUE(Engine->executeCode("pmbSetMeshBufferIndexValue(box, 0, 0, 60000)"));
	EXPECT_EQ(0u, frame());
	EXPECT_EQ("60000", value("pmbGetMeshBufferIndexValue(box, 0, 0)"));
	// The script engine has to let go of this scene before the scene manager and its device are
	// dropped.
	Engine->setSceneManager(0);
	manager->drop();
	software->drop();
}

// The snippets pass values with no sensible conversion, a getter that throws, and more indices
// than 16 bits can number. What matters is that the engine survives them and still works.
TEST_F(ScriptMeshBufferTest, OddArgumentsNeverCrash)
{
	const char* snippets[] = {
		"pmbAddMeshBufferVertex(shape, 0, {x: NaN, y: Infinity, z: -Infinity})",
		"pmbAddMeshBufferVertex(shape, 0, {get x() { throw 'no'; }})",
		"pmbSetMeshBufferVertexPosition(shape, 1e300, -1e300, new vector3d(1, 1, 1))",
		"pmbSetMeshBufferVertexColor(shape, 0, 0, Infinity)",
		"pmbSetMeshBufferVertexColor(shape, 0, 0, -1e300)",
		"pmbSetMeshBufferIndexValue(shape, 0, 0, NaN)",
		"pmbAddMeshBufferIndex(shape, 0, 1e20)",
		"pmbGetMeshBufferVertexPosition(shape, Symbol('b'), 0)",
		"pmbGetMeshBufferVertexColor(shape, [], [])",
		"for (var i = 0; i < 70000; ++i) pmbAddMeshBufferIndex(shape, 3, i);",
		"pmbUpdateSceneNodeBoundingBox(shape, shape)",
	};
	// Results are ignored because some snippets are meant to end in a script error.
	for (const char* snippet : snippets)
		Engine->executeCode(snippet);
	EXPECT_EQ("70000", value("pmbGetMeshBufferIndexCount(shape, 3)"));
	// Buffer 3 has no vertices, so the indices were stored without an offset. The last value,
	// 69999, keeps its low 16 bits: 69999 - 65536 = 4463.
	EXPECT_EQ("4463", value("pmbGetMeshBufferIndexValue(shape, 3, 69999)"));
	EXPECT_EQ("2", value("1 + 1"));
}

} // namespace
} // namespace test
} // namespace prismora
