// Writes seed inputs for the fuzz targets, so mutations start from well-formed payloads instead of having
// to find them:
//   prismora-fuzz-seeds FOLDER               documents (fuzz_document): every behavior on every kind of
//                                            node that can carry one, every action in lists that run in
//                                            the first frames
//   prismora-fuzz-seeds --records FOLDER     action lists, behaviors, settings records and command lines,
//                                            scripts of native calls (in FOLDER/action_list, ...)
//   prismora-fuzz-seeds --json IN PREFIX OUT a decompiled scene with its side files moved below PREFIX
//                                            (fuzz_scene_json reads the side files of all seeds from one
//                                            folder)
#include "actions/CPMActionFactory.h"
#include "actions/CPMActionHandler.h"
#include "actions/CPMActionCloneSceneNode.h"
#include "actions/IPMAction.h"
#include "behaviors/CVexelAnimatorFollowPath.h"
#include "behaviors/CVexelAnimatorGameAI.h"
#include "behaviors/CVexelAnimatorOnFirstFrame.h"
#include "behaviors/CVexelAnimatorTimer.h"
#include "behaviors/CVexelBehaviorFactory.h"
#include "document/CMemoryWriteFile.h"
#include "authoring/CSceneJsonContext.h"
#include "authoring/CSceneJsonDocument.h"
#include "document/CVexel3DScene.h"
#include "document/CVexelDocument.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelDummyTransformationSceneNode.h"
#include "nodes/CVexelLightSceneNode.h"
#include "nodes/CVexelMeshSceneNode.h"
#include "nodes/CVexelPathSceneNode.h"
#include "support/CFuzzSeeds.h"

#include <irrlicht.h>

#include <cstdio>
#include <functional>
#include <string>

using namespace irr;
using namespace prismora;

namespace
{

typedef std::function<void(IrrlichtDevice*, scene::ISceneManager*)> FillFunction;

bool writeDocument(IrrlichtDevice* device, const std::string& path, const FillFunction& fill)
{
	CVexelDocument* document = new CVexelDocument(device, 0);
	scene::ISceneManager* manager = device->getSceneManager()->createNewSceneManager(false);
	CVexel3DScene* scene = new CVexel3DScene(manager);
	scene->setName("seed");
	CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(manager->getRootSceneNode(), manager, 1,
		core::vector3df(0, 0, -50), core::vector3df(0, 0, 0));
	camera->setName("Start camera");
	camera->setActive(true);
	camera->drop();
	scene::IMesh* mesh = manager->getGeometryCreator()->createCubeMesh(core::vector3df(10, 10, 10));
	CVexelMeshSceneNode* cube = new CVexelMeshSceneNode(0, manager->getRootSceneNode(), manager, 10);
	cube->setName("Cube");
	cube->setOwnMesh(mesh);
	cube->setCollisionEnabled(true);
	mesh->drop();
	cube->drop();
	fill(device, manager);
	manager->drop();
	document->addScene(scene);
	scene->drop();
	document->setStartSceneIndex(0);
	CMemoryWriteFile* file = new CMemoryWriteFile();
	bool good = document->save(file);
	document->drop();
	FILE* out = good ? fopen(path.c_str(), "wb") : 0;
	good = out && fwrite(file->getData().data(), 1, file->getData().size(), out) == file->getData().size();
	if (out)
		good = fclose(out) == 0 && good;
	file->drop();
	return good;
}

void addEveryBehavior(IrrlichtDevice* device, scene::ISceneManager* manager, scene::ISceneNode* node)
{
	for (u32 i = 0; i < CVexelBehaviorFactory::getEntryCount(); ++i)
	{
		SVexelCreatedBehavior behavior =
			CVexelBehaviorFactory::createBehavior(CVexelBehaviorFactory::getEntry(i).Type, manager, 0);
		if (!behavior.Behavior)
			continue;
		node->addAnimator(behavior.Behavior);
		behavior.Behavior->drop();
	}
}

//! Every behavior on the root, a dummy, a light, a second camera and the cube.
void fillHosts(IrrlichtDevice* device, scene::ISceneManager* manager)
{
	scene::ISceneNode* root = manager->getRootSceneNode();
	scene::ISceneNode* dummy = new CVexelDummyTransformationSceneNode(root, manager, 20);
	scene::ISceneNode* light = new CVexelLightSceneNode(root, manager, 21, core::vector3df(0, 20, 0),
		video::SColorf(1, 1, 1), 50);
	scene::ISceneNode* camera = new CVexelCameraSceneNode(root, manager, 22, core::vector3df(0, 10, -20));
	for (scene::ISceneNode* node : { root, dummy, light, camera, manager->getSceneNodeFromId(10) })
		addEveryBehavior(device, manager, node);
	dummy->drop();
	light->drop();
	camera->drop();
}

//! A path with a camera on rails below it, and a node beside it following the same path.
void fillRails(IrrlichtDevice* device, scene::ISceneManager* manager)
{
	scene::ISceneNode* root = manager->getRootSceneNode();
	CVexelPathSceneNode* path = new CVexelPathSceneNode(root, manager, 30, core::vector3df(0, 0, 0));
	path->setName("track");
	for (f32 x : { 0.0f, 30.0f, 60.0f })
		path->addPoint(core::vector3df(x, 0, x / 2));
	CVexelCameraSceneNode* rider = new CVexelCameraSceneNode(path, manager, 31);
	scene::ISceneNode* beside = new CVexelDummyTransformationSceneNode(root, manager, 32);
	for (scene::ISceneNode* node : { static_cast<scene::ISceneNode*>(rider), beside })
	{
		CVexelAnimatorFollowPath* follower = new CVexelAnimatorFollowPath(manager);
		follower->setPathToFollow("track");
		follower->setTimeNeeded(500);
		node->addAnimator(follower);
		follower->drop();
	}
	path->drop();
	rider->drop();
	beside->drop();
}

//! A list of one action of every type; one reference for the caller.
CPMActionHandler* everyAction(IrrlichtDevice* device)
{
	CPMActionHandler* list = new CPMActionHandler(0, device);
	for (u32 i = 0; i < CPMActionFactory::getEntryCount(); ++i)
		if (IPMAction* action = CPMActionFactory::createAction(CPMActionFactory::getEntry(i).Type, 0, device))
		{
			list->addAction(action);
			action->drop();
		}
	return list;
}

//! Every action, run by a first-frame trigger on the root and a timer on the cube.
void fillActions(IrrlichtDevice* device, scene::ISceneManager* manager)
{
	CPMActionHandler* list = everyAction(device);
	CVexelAnimatorOnFirstFrame* first = new CVexelAnimatorOnFirstFrame(manager);
	first->setAction(list);
	manager->getRootSceneNode()->addAnimator(first);
	first->drop();
	CVexelAnimatorTimer* timer = new CVexelAnimatorTimer(manager);
	timer->setAction(list);
	manager->getSceneNodeFromId(10)->addAnimator(timer);
	timer->drop();
	list->drop();
}

//! Game actors whose timers clone them every frame: a crowd that grows as fast as clones may, every
//! member searching the others for targets.
void fillCrowd(IrrlichtDevice* device, scene::ISceneManager* manager)
{
	scene::ISceneNode* cube = manager->getSceneNodeFromId(10);
	CVexelAnimatorGameAI* actor = new CVexelAnimatorGameAI(manager);
	actor->setMode(CVexelAnimatorGameAI::EM_STAND_STILL);
	actor->setActivationRadius(1000.0f);
	actor->setAttacksActorsWithTags("nobody");
	cube->addAnimator(actor);
	actor->drop();
	CPMActionCloneSceneNode* cloneSelf = new CPMActionCloneSceneNode();
	cloneSelf->Target.UseCurrentNode = true;
	CPMActionHandler* list = new CPMActionHandler(0, device);
	list->addAction(cloneSelf);
	cloneSelf->drop();
	CVexelAnimatorTimer* timer = new CVexelAnimatorTimer(manager);
	timer->setIntervalMS(1);
	timer->setAction(list);
	cube->addAnimator(timer);
	timer->drop();
	list->drop();
}

//! --json IN PREFIX OUT
int rewriteJson(IrrlichtDevice* device, const char* input, const char* prefix, const char* output)
{
	CSceneJsonContext context(device, "");
	SceneJson json;
	if (!CSceneJsonDocument::parseFile(input, json, context))
	{
		fprintf(stderr, "prismora-fuzz-seeds: %s", context.getReport().c_str());
		return 1;
	}
	CFuzzSeeds::prefixSideFiles(json, prefix);
	FILE* out = fopen(output, "wb");
	const std::string text = CSceneJsonDocument::toText(json);
	bool good = out && fwrite(text.data(), 1, text.size(), out) == text.size();
	if (out)
		good = fclose(out) == 0 && good;
	if (!good)
		fprintf(stderr, "prismora-fuzz-seeds: could not write %s\n", output);
	return good ? 0 : 1;
}

//! FOLDER
bool writeDocuments(IrrlichtDevice* device, const char* folder)
{
	const struct
	{
		const char* Name;
		FillFunction Fill;
	} seeds[] = { { "hosts.vxl", fillHosts }, { "rails.vxl", fillRails }, { "actions.vxl", fillActions },
		{ "crowd.vxl", fillCrowd } };
	bool good = true;
	for (const auto& seed : seeds)
	{
		const std::string path = std::string(folder) + "/" + seed.Name;
		if (!writeDocument(device, path, seed.Fill))
		{
			fprintf(stderr, "prismora-fuzz-seeds: could not write %s\n", path.c_str());
			good = false;
		}
	}
	return good;
}

} // namespace

int main(int argc, char** argv)
{
	const bool records = argc == 3 && std::string(argv[1]) == "--records";
	const bool json = argc == 5 && std::string(argv[1]) == "--json";
	if (argc != 2 && !records && !json)
	{
		fprintf(stderr, "usage: prismora-fuzz-seeds FOLDER | --records FOLDER | --json IN PREFIX OUT\n");
		return 2;
	}
	SIrrlichtCreationParameters parameters;
	parameters.DriverType = video::EDT_NULL;
	parameters.LoggingLevel = ELL_NONE;
	IrrlichtDevice* device = createDeviceEx(parameters);
	if (!device)
		return 1;
	int status = 0;
	if (json)
		status = rewriteJson(device, argv[2], argv[3], argv[4]);
	else if (records)
		status = CFuzzSeeds::writeRecordSeeds(device, argv[2]) ? 0 : 1;
	else
		status = writeDocuments(device, argv[1]) ? 0 : 1;
	device->drop();
	return status;
}
