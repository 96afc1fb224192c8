/*
 * Builds the nodes and action lists that fixture scenes are made of, and moves whole files between
 * memory and disk. The node helpers attach to the manager's root and drop their own reference, so
 * the pointer they return is borrowed from the scene. Lists work the other way: they come back
 * with a reference the caller must drop, while the append helpers leave their action to the list
 * alone.
 */
#include "FixtureSupport.h"

#include "actions/CPMActionMakeSceneNodeInvisible.h"
#include "actions/CPMActionSetOrChangeAVariable.h"
#include "actions/CPMActionStoreLoadVariable.h"

#include <cstdio>

using namespace irr;

namespace prismora
{
namespace fixture
{

bool writeFile(const std::string& target, const std::vector<u8>& bytes)
{
	const std::string temporary = target + ".tmp";
	FILE* out = fopen(temporary.c_str(), "wb");
	bool good = out && fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
	// The close stands first in the expression so that it also happens after a short write, and an
	// error that shows only when buffered data is flushed still counts as a failure.
	if (out)
		good = fclose(out) == 0 && good;
	if (!good || rename(temporary.c_str(), target.c_str()) != 0)
	{
		remove(temporary.c_str());
		return false;
	}
	return true;
}

CVexelCameraSceneNode* addCamera(scene::ISceneManager* manager, const core::vector3df& position,
	const core::vector3df& target)
{
	CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(manager->getRootSceneNode(), manager, -1, position,
		target);
	camera->setName("Start camera");
	camera->setActive(true);
	camera->drop();
	return camera;
}

CVexelMeshSceneNode* addColouredBox(scene::ISceneManager* manager, const char* name, const core::vector3df& size,
	const core::vector3df& centre, u32 colour, bool collidable, s32 id)
{
	scene::IMesh* mesh = manager->getGeometryCreator()->createCubeMesh(size);
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
	{
		scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		video::S3DVertex* vertices = static_cast<video::S3DVertex*>(buffer->getVertices());
		for (u32 v = 0; v < buffer->getVertexCount(); ++v)
			vertices[v].Color = video::SColor(colour);
		// Unlit, the box shows its vertex colour as given, whatever lights the scene has.
		buffer->getMaterial().Lighting = false;
	}
	CVexelMeshSceneNode* node = new CVexelMeshSceneNode(0, manager->getRootSceneNode(), manager, id, centre);
	node->setName(name);
	node->setOwnMesh(mesh);
	node->setCollisionEnabled(collidable);
	mesh->drop();
	node->drop();
	return node;
}

CPMActionHandler* listOf(IPMAction* action)
{
	CPMActionHandler* list = new CPMActionHandler(0, 0);
	list->addAction(action);
	return list;
}

CPMActionHandler* hideList(s32 id)
{
	CPMActionMakeSceneNodeInvisible* action = new CPMActionMakeSceneNodeInvisible();
	action->Target = SPMTargetNodeReference(id, false);
	action->Mode = CPMActionMakeSceneNodeInvisible::EM_MAKE_INVISIBLE;
	CPMActionHandler* list = listOf(action);
	// The list made by listOf holds the action from here on.
	action->drop();
	return list;
}

void addStoreLoad(CPMActionHandler* list, const std::string& name, bool load)
{
	CPMActionStoreLoadVariable* action = new CPMActionStoreLoadVariable();
	action->VariableName = name.c_str();
	action->Load = load;
	list->addAction(action);
	action->drop();
}

void addChange(CPMActionHandler* list, const std::string& name, s32 operation, s32 valueType, const char* value)
{
	CPMActionSetOrChangeAVariable* action = new CPMActionSetOrChangeAVariable();
	action->VariableName = name.c_str();
	action->Operation = operation;
	action->ValueType = valueType;
	action->Value = value;
	list->addAction(action);
	action->drop();
}

std::vector<u8> readFile(const std::string& path)
{
	std::vector<u8> bytes;
	FILE* in = fopen(path.c_str(), "rb");
	if (!in)
		return bytes;
	u8 buffer[65536];
	// Appends only what was read: a file of 150000 bytes arrives as 65536, 65536 and 18928, and
	// the next read returns 0 and ends the loop.
	for (size_t n; (n = fread(buffer, 1, sizeof(buffer), in)) > 0;)
		bytes.insert(bytes.end(), buffer, buffer + n);
	fclose(in);
	return bytes;
}

} // namespace fixture
} // namespace prismora
