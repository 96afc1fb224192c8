#include "scripting/ScriptNativeTable.h"

#include "nodes/CVexelMeshSceneNode.h"
#include "nodes/VexelNodeTypes.h"
#include "scripting/CSpidermonkeyScriptEngine.h"

#include <cmath>

using namespace irr;

namespace prismora
{

namespace
{
// Appended vertices are white, so that they show their material's colours and textures unchanged.
const video::SColor APPENDED_VERTEX_COLOR(0xFFFFFFFF);

CSpidermonkeyScriptEngine* host(IScriptEngine* engine)
{
	return static_cast<CSpidermonkeyScriptEngine*>(engine);
}

// Integer part of a number (truncated); huge values are clamped, so that range checks and bit truncations
// stay plain integer operations.
s64 toInteger(f64 value)
{
	const f64 limit = 9007199254740992.0; // 2^53: every integer up to here is exact
	if (value > limit)
		return static_cast<s64>(limit);
	if (value < -limit)
		return -static_cast<s64>(limit);
	return static_cast<s64>(value);
}

// The node as a mesh node, when its type is one the natives work on ('mesh' of the engine, 'fmsh' of ours).
scene::IMeshSceneNode* asMeshNode(scene::ISceneNode* node)
{
	if (!node)
		return 0;
	const u32 type = static_cast<u32>(node->getType());
	if (type != static_cast<u32>(scene::ESNT_MESH) && type != VEXEL_NODE_MESH)
		return 0;
	return dynamic_cast<scene::IMeshSceneNode*>(node);
}

// One call of a mesh-buffer native: the argument count, the node and its mesh are checked once; a call is
// valid when all three hold. Failures log the function's message (none when it has no message).
class CMeshCall
{
public:
	CMeshCall(IScriptEngine* engine, const c8* message, u32 argumentCount)
		: Engine(engine), Message(message), Arguments(engine->getCallArguments()), CountRight(false), Mesh(0)
	{
		CountRight = Arguments && Arguments->getAttributeCount() == argumentCount;
		if (!CountRight)
			return;
		if (scene::IMeshSceneNode* node = asMeshNode(engine->getNodeArgument(0)))
			Mesh = node->getMesh();
	}
	~CMeshCall()
	{
		if (Arguments)
			Arguments->drop();
	}
	CMeshCall(const CMeshCall&) = delete;
	CMeshCall& operator=(const CMeshCall&) = delete;

	bool hasRightCount() const { return CountRight; }
	bool isValid() const { return Mesh != 0; }
	scene::IMesh* getMesh() const { return Mesh; }
	//! The mesh when it is a plain static mesh, the only kind whose buffers can be added and removed.
	scene::SMesh* getStaticMesh() const { return dynamic_cast<scene::SMesh*>(Mesh); }

	//! Logs the function's message; the native returns what this returns.
	s32 fail() const
	{
		if (Message)
			host(Engine)->log(Message);
		return 0;
	}
	//! A number argument's integer part; false when the argument is not a number (NaN included).
	bool getInteger(u32 index, s64& value) const
	{
		f64 number = 0.0;
		if (!host(Engine)->getNumberArgument(index, number) || std::isnan(number))
			return false;
		value = toInteger(number);
		return true;
	}
	//! An object argument's x, y and z; false for anything else (numbers, strings, node handles).
	bool getVector(u32 index, core::vector3df& value) const
	{
		if (Arguments->getAttributeType(static_cast<s32>(index)) != io::EAT_VECTOR3D)
			return false;
		value = Arguments->getAttributeAsVector3d(static_cast<s32>(index));
		return true;
	}
	//! The buffer at that index of the mesh, 0 when there is none.
	scene::IMeshBuffer* getBuffer(s64 index) const
	{
		if (!Mesh || index < 0 || index >= static_cast<s64>(Mesh->getMeshBufferCount()))
			return 0;
		return Mesh->getMeshBuffer(static_cast<u32>(index));
	}
	//! Reads the buffer index argument (1) and returns its buffer; false when the argument is not a number.
	bool getBufferArgument(scene::IMeshBuffer*& buffer) const
	{
		s64 index = 0;
		if (!getInteger(1, index))
			return false;
		buffer = getBuffer(index);
		return true;
	}

private:
	IScriptEngine* Engine;
	const c8* Message;
	io::IAttributes* Arguments;
	bool CountRight;
	scene::IMesh* Mesh;
};

// The vertex at that index, seen through the fields every vertex type starts with; 0 when there is none.
video::S3DVertex* getVertex(scene::IMeshBuffer* buffer, s64 index)
{
	if (!buffer || index < 0 || index >= static_cast<s64>(buffer->getVertexCount()))
		return 0;
	void* vertices = buffer->getVertices();
	const u32 i = static_cast<u32>(index);
	switch (buffer->getVertexType())
	{
	case video::EVT_STANDARD:
		return &static_cast<video::S3DVertex*>(vertices)[i];
	case video::EVT_2TCOORDS:
		return &static_cast<video::S3DVertex2TCoords*>(vertices)[i];
	case video::EVT_TANGENTS:
		return &static_cast<video::S3DVertexTangents*>(vertices)[i];
	}
	return 0;
}

bool isIndexPosition(const scene::IMeshBuffer* buffer, s64 position)
{
	return buffer && position >= 0 && position < static_cast<s64>(buffer->getIndexCount());
}

u32 readIndex(const scene::IMeshBuffer* buffer, u32 position)
{
	if (buffer->getIndexType() == video::EIT_32BIT)
		return reinterpret_cast<const u32*>(buffer->getIndices())[position];
	return buffer->getIndices()[position];
}

// Stores the value truncated to the buffer's index width (16 bits for every buffer a document makes).
void writeIndex(scene::IMeshBuffer* buffer, u32 position, s64 value)
{
	if (buffer->getIndexType() == video::EIT_32BIT)
		reinterpret_cast<u32*>(buffer->getIndices())[position] = static_cast<u32>(static_cast<u64>(value) & 0xFFFFFFFFu);
	else
		buffer->getIndices()[position] = static_cast<u16>(static_cast<u64>(value) & 0xFFFFu);
}

void includePoint(core::aabbox3df& box, bool first, const core::vector3df& point)
{
	if (first)
		box.reset(point);
	else
		box.addInternalPoint(point);
}

template <class T>
T createVertex(const core::vector3df& position)
{
	// The rest of the type's fields (second coordinates, tangent, binormal) keep their defaults.
	T vertex;
	vertex.Pos = position;
	vertex.Normal.set(0, 0, 0);
	vertex.Color = APPENDED_VERTEX_COLOR;
	vertex.TCoords.set(0, 0);
	return vertex;
}

template <class T>
void appendVertexTo(core::array<T>& vertices, core::aabbox3df& box, const core::vector3df& position)
{
	vertices.push_back(createVertex<T>(position));
	// A buffer's first vertex replaces the empty buffer's placeholder box.
	includePoint(box, vertices.size() == 1, position);
}

template <class T>
bool appendVertexToMeshBuffer(scene::IMeshBuffer* buffer, const core::vector3df& position)
{
	scene::CMeshBuffer<T>* typed = dynamic_cast<scene::CMeshBuffer<T>*>(buffer);
	if (!typed)
		return false;
	appendVertexTo(typed->Vertices, typed->BoundingBox, position);
	return true;
}

// Appends a vertex of the buffer's own type; false for buffer classes whose arrays are out of reach.
bool appendVertex(scene::IMeshBuffer* buffer, const core::vector3df& position)
{
	if (appendVertexToMeshBuffer<video::S3DVertex>(buffer, position)
		|| appendVertexToMeshBuffer<video::S3DVertex2TCoords>(buffer, position)
		|| appendVertexToMeshBuffer<video::S3DVertexTangents>(buffer, position))
		return true;
	scene::SSkinMeshBuffer* skin = dynamic_cast<scene::SSkinMeshBuffer*>(buffer);
	if (!skin)
		return false;
	switch (skin->VertexType)
	{
	case video::EVT_STANDARD:
		appendVertexTo(skin->Vertices_Standard, skin->BoundingBox, position);
		return true;
	case video::EVT_2TCOORDS:
		appendVertexTo(skin->Vertices_2TCoords, skin->BoundingBox, position);
		return true;
	case video::EVT_TANGENTS:
		appendVertexTo(skin->Vertices_Tangents, skin->BoundingBox, position);
		return true;
	}
	return false;
}

template <class T>
bool appendIndexToMeshBuffer(scene::IMeshBuffer* buffer, u16 value)
{
	scene::CMeshBuffer<T>* typed = dynamic_cast<scene::CMeshBuffer<T>*>(buffer);
	if (!typed)
		return false;
	typed->Indices.push_back(value);
	return true;
}

// The buffer's own append ignores a call without vertices on an empty buffer, so the index goes straight
// into the index array; false for buffer classes whose arrays are out of reach.
bool appendIndex(scene::IMeshBuffer* buffer, u16 value)
{
	if (appendIndexToMeshBuffer<video::S3DVertex>(buffer, value)
		|| appendIndexToMeshBuffer<video::S3DVertex2TCoords>(buffer, value)
		|| appendIndexToMeshBuffer<video::S3DVertexTangents>(buffer, value))
		return true;
	if (scene::SSkinMeshBuffer* skin = dynamic_cast<scene::SSkinMeshBuffer*>(buffer))
	{
		skin->Indices.push_back(value);
		return true;
	}
	return false;
}

// A mesh node draws buffer i with its own copy of material i, and the engine's mesh node does not check i
// against its copies: once buffers come or go, every mesh node of the scene that shows this mesh takes
// fresh copies, keeping its own for the buffers that stay. removed is the removed buffer's index, or -1
// after an append. Nodes that draw with the buffers' own materials need nothing.
void refreshNodeMaterials(scene::ISceneManager* sceneManager, scene::IMesh* mesh, s32 removed)
{
	if (!sceneManager)
		return;
	core::array<scene::ISceneNode*> pending;
	pending.push_back(sceneManager->getRootSceneNode());
	while (!pending.empty())
	{
		scene::ISceneNode* node = pending.getLast();
		pending.erase(pending.size() - 1);
		const core::list<scene::ISceneNode*>& children = node->getChildren();
		for (core::list<scene::ISceneNode*>::ConstIterator it = children.begin(); it != children.end(); ++it)
			pending.push_back(*it);

		scene::IMeshSceneNode* meshNode = asMeshNode(node);
		if (!meshNode || meshNode->getMesh() != mesh || meshNode->isReadOnlyMaterials())
			continue;
		const CVexelMeshSceneNode* own = dynamic_cast<const CVexelMeshSceneNode*>(meshNode);
		if (own && own->getOwnMesh() == mesh)
			continue;
		core::array<video::SMaterial> kept;
		kept.reallocate(meshNode->getMaterialCount());
		for (u32 i = 0; i < meshNode->getMaterialCount(); ++i)
			kept.push_back(meshNode->getMaterial(i));
		meshNode->setMesh(mesh);
		for (u32 i = 0; i < meshNode->getMaterialCount(); ++i)
		{
			const u32 from = removed >= 0 && i >= static_cast<u32>(removed) ? i + 1 : i;
			if (from < kept.size())
				meshNode->getMaterial(i) = kept[from];
		}
	}
}

s32 getSceneNodeMeshBufferCount(IScriptEngine* engine)
{
	CMeshCall call(engine, "Could not call pmbGetSceneNodeMeshBufferCount, invalid parameters.", 1);
	engine->setReturnInt(0);
	if (!call.hasRightCount())
		return call.fail();
	// Any other node is simply one without buffers.
	if (call.isValid())
		engine->setReturnInt(static_cast<s32>(call.getMesh()->getMeshBufferCount()));
	return 0;
}

s32 removeMeshBuffer(IScriptEngine* engine)
{
	CMeshCall call(engine, "Could not call pmbRemoveMeshBuffer, invalid parameters.", 2);
	scene::SMesh* mesh = call.getStaticMesh();
	s64 index = 0;
	if (!mesh || !call.getInteger(1, index))
		return call.fail();
	if (index < 0 || index >= static_cast<s64>(mesh->getMeshBufferCount()))
		return 0;
	scene::IMeshBuffer* buffer = mesh->MeshBuffers[static_cast<u32>(index)];
	mesh->MeshBuffers.erase(static_cast<u32>(index));
	if (IrrlichtDevice* device = engine->getDevice())
		if (video::IVideoDriver* driver = device->getVideoDriver())
			driver->removeHardwareBuffer(buffer);
	buffer->drop();
	refreshNodeMaterials(engine->getSceneManager(), mesh, static_cast<s32>(index));
	return 0;
}

s32 addMeshBuffer(IScriptEngine* engine)
{
	CMeshCall call(engine, "Could not call pmbAddMeshBuffer, invalid parameters.", 1);
	scene::SMesh* mesh = call.getStaticMesh();
	if (!mesh)
		return call.fail();
	scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
	mesh->addMeshBuffer(buffer);
	buffer->drop();
	refreshNodeMaterials(engine->getSceneManager(), mesh, -1);
	return 0;
}

s32 getMeshBufferVertexCount(IScriptEngine* engine)
{
	CMeshCall call(engine, "Could not call pmbGetMeshBufferVertexCount, invalid parameters.", 2);
	engine->setReturnInt(0);
	scene::IMeshBuffer* buffer = 0;
	if (!call.isValid() || !call.getBufferArgument(buffer))
		return call.fail();
	if (buffer)
		engine->setReturnInt(static_cast<s32>(buffer->getVertexCount()));
	return 0;
}

s32 getMeshBufferIndexCount(IScriptEngine* engine)
{
	CMeshCall call(engine, "Could not call pmbGetMeshBufferIndexCount, invalid parameters.", 2);
	engine->setReturnInt(0);
	scene::IMeshBuffer* buffer = 0;
	if (!call.isValid() || !call.getBufferArgument(buffer))
		return call.fail();
	if (buffer)
		engine->setReturnInt(static_cast<s32>(buffer->getIndexCount()));
	return 0;
}

s32 addMeshBufferIndex(IScriptEngine* engine)
{
	CMeshCall call(engine, "Could not call pmbAddMeshBufferIndex, invalid parameters.", 3);
	scene::IMeshBuffer* buffer = 0;
	s64 value = 0;
	if (!call.isValid() || !call.getBufferArgument(buffer) || !call.getInteger(2, value) || !buffer)
		return call.fail();
	// The stored index counts from the buffer's current end, as the buffer's own append would.
	const u16 index = static_cast<u16>(static_cast<u64>(value + buffer->getVertexCount()) & 0xFFFFu);
	if (!appendIndex(buffer, index))
		return call.fail();
	buffer->setDirty(scene::EBT_INDEX);
	return 0;
}

s32 addMeshBufferVertex(IScriptEngine* engine)
{
	CMeshCall call(engine, "Could not call pmbLibAddMeshBufferVertex, invalid parameters.", 3);
	scene::IMeshBuffer* buffer = 0;
	core::vector3df position;
	if (!call.isValid() || !call.getBufferArgument(buffer) || !call.getVector(2, position) || !buffer
		|| !appendVertex(buffer, position))
		return call.fail();
	buffer->setDirty(scene::EBT_VERTEX);
	return 0;
}

s32 getMeshBufferIndexValue(IScriptEngine* engine)
{
	CMeshCall call(engine, "Could not call pmbGetMeshBufferIndexValue, invalid parameters.", 3);
	scene::IMeshBuffer* buffer = 0;
	s64 position = 0;
	if (!call.isValid() || !call.getBufferArgument(buffer) || !call.getInteger(2, position))
		return call.fail();
	if (!isIndexPosition(buffer, position))
		return 0;
	const u32 value = readIndex(buffer, static_cast<u32>(position));
	if (value <= 0x7FFFFFFFu)
		engine->setReturnInt(static_cast<s32>(value));
	else
		engine->setReturnFloat(static_cast<f32>(value));
	return 0;
}

s32 setMeshBufferIndexValue(IScriptEngine* engine)
{
	CMeshCall call(engine, "Could not call pmbSetMeshBufferIndexValue, invalid parameters.", 4);
	scene::IMeshBuffer* buffer = 0;
	s64 position = 0;
	s64 value = 0;
	if (!call.isValid() || !call.getBufferArgument(buffer) || !call.getInteger(2, position)
		|| !call.getInteger(3, value))
		return call.fail();
	if (!isIndexPosition(buffer, position))
		return 0;
	writeIndex(buffer, static_cast<u32>(position), value);
	buffer->setDirty(scene::EBT_INDEX);
	return 0;
}

// The vertex that arguments 1 and 2 name; false when the call or an argument is invalid (vertex is 0 when
// the call is fine but there is no such vertex).
bool getVertexArgument(const CMeshCall& call, scene::IMeshBuffer*& buffer, video::S3DVertex*& vertex)
{
	s64 index = 0;
	if (!call.isValid() || !call.getBufferArgument(buffer) || !call.getInteger(2, index))
		return false;
	vertex = getVertex(buffer, index);
	return true;
}

enum E_VERTEX_FIELD
{
	FIELD_POSITION,
	FIELD_NORMAL,
	FIELD_TEXTURE_COORD
};

s32 getVertexField(IScriptEngine* engine, const c8* message, E_VERTEX_FIELD field)
{
	CMeshCall call(engine, message, 3);
	scene::IMeshBuffer* buffer = 0;
	video::S3DVertex* vertex = 0;
	if (!getVertexArgument(call, buffer, vertex))
		return call.fail();
	if (!vertex)
		return 0;
	switch (field)
	{
	case FIELD_POSITION:
		engine->setReturnVector(vertex->Pos.X, vertex->Pos.Y, vertex->Pos.Z);
		break;
	case FIELD_NORMAL:
		engine->setReturnVector(vertex->Normal.X, vertex->Normal.Y, vertex->Normal.Z);
		break;
	case FIELD_TEXTURE_COORD:
		engine->setReturnVector(vertex->TCoords.X, vertex->TCoords.Y, 0.0f);
		break;
	}
	return 0;
}

// Bounding boxes stay as they are: scripts refresh them with pmbUpdateSceneNodeBoundingBox.
s32 setVertexField(IScriptEngine* engine, const c8* message, E_VERTEX_FIELD field)
{
	CMeshCall call(engine, message, 4);
	scene::IMeshBuffer* buffer = 0;
	video::S3DVertex* vertex = 0;
	core::vector3df value;
	if (!getVertexArgument(call, buffer, vertex) || !call.getVector(3, value))
		return call.fail();
	if (!vertex)
		return 0;
	switch (field)
	{
	case FIELD_POSITION:
		vertex->Pos = value;
		break;
	case FIELD_NORMAL:
		vertex->Normal = value;
		break;
	case FIELD_TEXTURE_COORD:
		vertex->TCoords.set(value.X, value.Y);
		break;
	}
	buffer->setDirty(scene::EBT_VERTEX);
	return 0;
}

s32 getMeshBufferVertexPosition(IScriptEngine* engine)
{
	return getVertexField(engine, "Could not call pmbGetMeshBufferVertexPosition, invalid parameters.", FIELD_POSITION);
}

s32 setMeshBufferVertexPosition(IScriptEngine* engine)
{
	return setVertexField(engine, "Could not call pmbSetMeshBufferVertexPosition, invalid parameters.", FIELD_POSITION);
}

s32 getMeshBufferVertexTextureCoord(IScriptEngine* engine)
{
	return getVertexField(engine, "Could not call pmbGetMeshBufferVertexTextureCoord, invalid parameters.",
		FIELD_TEXTURE_COORD);
}

s32 setMeshBufferVertexTextureCoord(IScriptEngine* engine)
{
	return setVertexField(engine, "Could not call pmbSetMeshBufferVertexTextureCoord, invalid parameters.",
		FIELD_TEXTURE_COORD);
}

s32 getMeshBufferVertexNormal(IScriptEngine* engine)
{
	return getVertexField(engine, "Could not call pmbGetMeshBufferVertexNormal, invalid parameters.", FIELD_NORMAL);
}

s32 setMeshBufferVertexNormal(IScriptEngine* engine)
{
	return setVertexField(engine, "Could not call pmbSetMeshBufferVertexNormal, invalid parameters.", FIELD_NORMAL);
}

s32 getMeshBufferVertexColor(IScriptEngine* engine)
{
	CMeshCall call(engine, "Could not call pmbGetMeshBufferVertexColor, invalid parameters.", 3);
	scene::IMeshBuffer* buffer = 0;
	video::S3DVertex* vertex = 0;
	if (!getVertexArgument(call, buffer, vertex))
		return call.fail();
	// ARGB read as a signed integer: every opaque colour stays within the numbers a float holds exactly.
	if (vertex)
		engine->setReturnInt(static_cast<s32>(vertex->Color.color));
	return 0;
}

s32 setMeshBufferVertexColor(IScriptEngine* engine)
{
	CMeshCall call(engine, "Could not call pmbSetMeshBufferVertexColor, invalid parameters.", 4);
	scene::IMeshBuffer* buffer = 0;
	video::S3DVertex* vertex = 0;
	s64 color = 0;
	if (!getVertexArgument(call, buffer, vertex) || !call.getInteger(3, color))
		return call.fail();
	if (!vertex)
		return 0;
	// The low 32 bits: the signed form scripts get back and the unsigned 0xAARRGGBB form are both taken.
	vertex->Color.color = static_cast<u32>(static_cast<u64>(color) & 0xFFFFFFFFu);
	buffer->setDirty(scene::EBT_VERTEX);
	return 0;
}

s32 updateSceneNodeBoundingBox(IScriptEngine* engine)
{
	CMeshCall call(engine, 0, 1);
	scene::SMesh* mesh = call.getStaticMesh();
	if (!mesh)
		return 0;
	bool empty = true;
	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
	{
		scene::IMeshBuffer* buffer = mesh->getMeshBuffer(i);
		// A skinned buffer recalculates only when told its vertices moved.
		if (scene::SSkinMeshBuffer* skin = dynamic_cast<scene::SSkinMeshBuffer*>(buffer))
			skin->boundingBoxNeedsRecalculated();
		buffer->recalculateBoundingBox();
		// Buffers without vertices have no extent, so they do not pull the mesh's box to the origin.
		if (buffer->getVertexCount() == 0)
			continue;
		if (empty)
			mesh->BoundingBox = buffer->getBoundingBox();
		else
			mesh->BoundingBox.addInternalBox(buffer->getBoundingBox());
		empty = false;
	}
	if (empty)
		mesh->BoundingBox.reset(0, 0, 0);
	return 0;
}

const SScriptNativeEntry meshBufferNatives[] = {
	{ "pmbGetSceneNodeMeshBufferCount", "node", "number (0 for a node without a mesh)", getSceneNodeMeshBufferCount },
	{ "pmbRemoveMeshBuffer", "node, buffer", "undefined", removeMeshBuffer },
	{ "pmbAddMeshBuffer", "node", "undefined", addMeshBuffer },
	{ "pmbGetMeshBufferVertexCount", "node, buffer", "number (0 for a missing buffer)", getMeshBufferVertexCount },
	{ "pmbGetMeshBufferIndexCount", "node, buffer", "number (0 for a missing buffer)", getMeshBufferIndexCount },
	{ "pmbAddMeshBufferIndex", "node, buffer, value", "undefined", addMeshBufferIndex },
	{ "pmbAddMeshBufferVertex", "node, buffer, position", "undefined", addMeshBufferVertex },
	{ "pmbGetMeshBufferIndexValue", "node, buffer, position", "number, or undefined", getMeshBufferIndexValue },
	{ "pmbSetMeshBufferIndexValue", "node, buffer, position, value", "undefined", setMeshBufferIndexValue },
	{ "pmbGetMeshBufferVertexPosition", "node, buffer, vertex", "vector3d, or undefined", getMeshBufferVertexPosition },
	{ "pmbSetMeshBufferVertexPosition", "node, buffer, vertex, position", "undefined", setMeshBufferVertexPosition },
	{ "pmbGetMeshBufferVertexTextureCoord", "node, buffer, vertex", "vector3d (u, v, 0), or undefined",
		getMeshBufferVertexTextureCoord },
	{ "pmbSetMeshBufferVertexTextureCoord", "node, buffer, vertex, coordinates", "undefined",
		setMeshBufferVertexTextureCoord },
	{ "pmbGetMeshBufferVertexNormal", "node, buffer, vertex", "vector3d, or undefined", getMeshBufferVertexNormal },
	{ "pmbSetMeshBufferVertexNormal", "node, buffer, vertex, normal", "undefined", setMeshBufferVertexNormal },
	{ "pmbGetMeshBufferVertexColor", "node, buffer, vertex", "number (ARGB as a signed integer), or undefined",
		getMeshBufferVertexColor },
	{ "pmbSetMeshBufferVertexColor", "node, buffer, vertex, color", "undefined", setMeshBufferVertexColor },
	{ "pmbUpdateSceneNodeBoundingBox", "node", "undefined", updateSceneNodeBoundingBox },
};
} // namespace

SScriptNativeTable getMeshBufferNatives()
{
	SScriptNativeTable table = { meshBufferNatives, sizeof(meshBufferNatives) / sizeof(meshBufferNatives[0]) };
	return table;
}

} // namespace prismora
