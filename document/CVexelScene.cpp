/*
 * Holds what the scene kinds share: a counted reference to a scene manager, and the base record
 * with name and background color. Node references are released before a manager is cleared or
 * given up, while its root can still be reached.
 */
#include "document/CVexelScene.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "document/VexelTags.h"
#include "engine/CSceneManagerExtension.h"

using namespace irr;

namespace prismora
{

CVexelScene::CVexelScene(scene::ISceneManager* sceneManager) : SceneManager(sceneManager)
{
	if (SceneManager)
		SceneManager->grab();
}

CVexelScene::~CVexelScene()
{
	if (SceneManager)
	{
		CSceneManagerExtension::releaseNodeReferences(SceneManager->getRootSceneNode());
		SceneManager->drop();
	}
}

void CVexelScene::setSceneManager(scene::ISceneManager* sceneManager)
{
	// Grabbed first, so setting the same manager again cannot destroy it.
	if (sceneManager)
		sceneManager->grab();
	if (SceneManager)
	{
		// The same manager stays in use, so its nodes keep their references.
		if (SceneManager != sceneManager)
			CSceneManagerExtension::releaseNodeReferences(SceneManager->getRootSceneNode());
		SceneManager->drop();
	}
	SceneManager = sceneManager;
}

void CVexelScene::initNewScene()
{
	if (!SceneManager)
		return;
	CSceneManagerExtension::releaseNodeReferences(SceneManager->getRootSceneNode());
	SceneManager->clear();
}

void CVexelScene::readScene(CVexelDeserializer* reader, bool reloadOnly)
{
	readSceneBase(reader, reloadOnly);
}

void CVexelScene::readSceneBase(CVexelDeserializer* reader, bool reloadOnly)
{
	const s64 start = reader->getPosition();
	const s64 outerLimit = reader->getReadLimit();
	if (reader->getBytesLeft() < 6 || reader->readChunkHeader() != VEXEL_TAG_SCENE_BASE)
	{
		// Not a base record: leave its header for the scene's own loop.
		reader->seek(start);
		return;
	}
	const s64 end = reader->getChunkEnd();
	// Keeps the reads inside the record; the outer limit is restored below, and the seek skips
	// fields not read here.
	reader->setReadLimit(end);
	core::stringc name;
	reader->readString(name);
	const video::SColor background = reader->readColor();
	reader->setReadLimit(outerLimit);
	reader->seek(end);
	// A reload passes over the record but keeps the current name and background.
	if (reloadOnly)
		return;
	Name = name;
	setBackgroundColor(SceneManager, background);
}

void CVexelScene::writeSceneBase(CVexelSerializer* writer) const
{
	writer->beginChunk(VEXEL_TAG_SCENE_BASE);
	writer->writeString(Name);
	writer->writeColor(SceneManager ? getBackgroundColor(SceneManager) : video::SColor(0));
	writer->endChunk();
}

void CVexelScene::writeScene(CVexelSerializer* writer) const
{
	writeSceneBase(writer);
}

} // namespace prismora
