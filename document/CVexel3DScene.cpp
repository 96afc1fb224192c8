/*
 * Loads and saves a scene as tagged chunks: the base class's part first, then default camera,
 * settings and node tree. Reading dispatches on the tag, but the fields inside a chunk carry no
 * names, so both methods must handle them in the same order.
 */
#include "document/CVexel3DScene.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "document/VexelTags.h"

using namespace irr;

namespace prismora
{

// These defaults stand when the input has no settings chunk.
CVexel3DScene::CVexel3DScene(scene::ISceneManager* sceneManager)
	: CVexelScene(sceneManager), SettingsValues{ 4, 256, 1000 }, SettingsFloat(0.8f), SettingsLast(1),
	  SettingsFlags{ false, true }
{
}

void CVexel3DScene::readScene(CVexelDeserializer* reader, bool reloadOnly)
{
	CVexelChunkLoop loop(reader);
	readSceneBase(reader, reloadOnly);
	while (loop.next())
	{
		switch (loop.getTag())
		{
		case VEXEL_TAG_NODE_TREE:
			// Runs on a reload too, unlike the settings and camera, which then keep their current
			// values.
			if (getSceneManager())
				reader->readNodeTree(getSceneManager()->getRootSceneNode(), getSceneManager());
			break;
		case VEXEL_TAG_SCENE_SETTINGS:
			if (reloadOnly)
				break;
			for (s32& v : SettingsValues)
				v = reader->readInt();
			SettingsFloat = reader->readFloat();
			SettingsLast = reader->readInt();
			SettingsFlags[0] = reader->readBool();
			SettingsFlags[1] = reader->readBool();
			break;
		case VEXEL_TAG_DEFAULT_CAMERA:
			if (reloadOnly)
				break;
			DefaultCameraPosition = reader->readVector3();
			DefaultCameraTarget = reader->readVector3();
			break;
		default:
			break;
		}
	}
}

void CVexel3DScene::writeScene(CVexelSerializer* writer) const
{
	writeSceneBase(writer);
	writer->beginChunk(VEXEL_TAG_DEFAULT_CAMERA);
	writer->writeVector3(DefaultCameraPosition);
	writer->writeVector3(DefaultCameraTarget);
	writer->endChunk();
	writer->beginChunk(VEXEL_TAG_SCENE_SETTINGS);
	// Matches the reading order: the integers, a float, another integer, two booleans. A field
	// added here needs the same place in readScene.
	for (s32 v : SettingsValues)
		writer->writeInt(v);
	writer->writeFloat(SettingsFloat);
	writer->writeInt(SettingsLast);
	writer->writeBool(SettingsFlags[0]);
	writer->writeBool(SettingsFlags[1]);
	writer->endChunk();
	writer->writeNodeTree(getSceneManager());
}

} // namespace prismora
