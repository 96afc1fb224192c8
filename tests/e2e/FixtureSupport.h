#ifndef PRISMORA_E2E_FIXTURE_SUPPORT_H
#define PRISMORA_E2E_FIXTURE_SUPPORT_H

// What the end-to-end fixtures share: writing a one-scene document, a start camera, coloured boxes,
// one-action lists and variable actions.
#include "actions/CPMActionHandler.h"
#include "document/CMemoryWriteFile.h"
#include "document/CVexel3DScene.h"
#include "document/CVexelDocument.h"
#include "engine/CSceneManagerExtension.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelMeshSceneNode.h"

#include <irrlicht.h>

#include <string>
#include <vector>

namespace prismora
{
namespace fixture
{

//! Writes the bytes to target through a temporary file, so a failure leaves no half-written fixture.
bool writeFile(const std::string& target, const std::vector<irr::u8>& bytes);

//! The whole file; empty when it cannot be read.
std::vector<irr::u8> readFile(const std::string& path);

//! A document with one 3D scene; fill adds the scene's nodes.
template <typename Fill>
bool writeScene(irr::IrrlichtDevice* device, const std::string& target, const char* title, irr::u32 background,
	Fill fill, const std::vector<SVexelEmbeddedFile>& embedded = {})
{
	CVexelDocument* document = new CVexelDocument(device, 0);
	document->getSettings().Title = title;
	irr::scene::ISceneManager* manager = device->getSceneManager()->createNewSceneManager(false);
	CVexel3DScene* scene = new CVexel3DScene(manager);
	scene->setName("Fixture");
	setBackgroundColor(manager, irr::video::SColor(background));
	fill(manager);
	manager->drop();
	document->addScene(scene);
	scene->drop();
	document->setStartSceneIndex(0);
	CMemoryWriteFile* file = new CMemoryWriteFile();
	const bool good = document->save(file, embedded) && writeFile(target, file->getData());
	file->drop();
	document->drop();
	return good;
}

//! The active start camera of the scene, looking at target.
CVexelCameraSceneNode* addCamera(irr::scene::ISceneManager* manager, const irr::core::vector3df& position,
	const irr::core::vector3df& target);

//! An unlit box mesh node of one colour.
CVexelMeshSceneNode* addColouredBox(irr::scene::ISceneManager* manager, const char* name,
	const irr::core::vector3df& size, const irr::core::vector3df& centre, irr::u32 colour, bool collidable,
	irr::s32 id = -1);

//! A list of one action; the caller drops both.
CPMActionHandler* listOf(IPMAction* action);

//! A list that makes the node of that id invisible; the caller drops it.
CPMActionHandler* hideList(irr::s32 id);

//! Appends a StoreLoadVariable action for the variable of that name.
void addStoreLoad(CPMActionHandler* list, const std::string& name, bool load);

//! Appends a SetOrChangeAVariable action (operation and value type of CPMActionSetOrChangeAVariable).
void addChange(CPMActionHandler* list, const std::string& name, irr::s32 operation, irr::s32 valueType,
	const char* value);

} // namespace fixture
} // namespace prismora

#endif
