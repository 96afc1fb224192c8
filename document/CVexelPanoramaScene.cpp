#include "document/CVexelPanoramaScene.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "document/VexelTags.h"
#include "nodes/VexelNodeTypes.h"

using namespace irr;

namespace prismora
{

CVexelPanoramaScene::CVexelPanoramaScene(scene::ISceneManager* sceneManager)
	: CVexelScene(sceneManager), PanoramaValues{ 32, 32, 1, 100 }, PanoramaFlag(true), PanoramaMeshNode(0),
	  PanoramaTexture(0)
{
}

CVexelPanoramaScene::~CVexelPanoramaScene()
{
	if (PanoramaMeshNode)
		PanoramaMeshNode->drop();
	for (u32 i = 0; i < Hotspots.size(); ++i)
		Hotspots[i]->drop();
	if (PanoramaTexture)
		PanoramaTexture->drop();
}

void CVexelPanoramaScene::setPanoramaTexture(video::ITexture* texture)
{
	if (texture)
		texture->grab();
	if (PanoramaTexture)
		PanoramaTexture->drop();
	PanoramaTexture = texture;
}

void CVexelPanoramaScene::collectNodes()
{
	scene::ISceneManager* sceneManager = getSceneManager();
	if (!sceneManager)
		return;
	if (!PanoramaMeshNode)
	{
		PanoramaMeshNode = sceneManager->getSceneNodeFromType(
			static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_MESH));
		if (PanoramaMeshNode)
			PanoramaMeshNode->grab();
	}
	core::array<scene::ISceneNode*> hotspots;
	sceneManager->getSceneNodesFromType(static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_HOTSPOT), hotspots);
	for (u32 i = 0; i < hotspots.size(); ++i)
	{
		hotspots[i]->grab();
		Hotspots.push_back(hotspots[i]);
	}
}

void CVexelPanoramaScene::readScene(CVexelDeserializer* reader, bool reloadOnly)
{
	CVexelChunkLoop loop(reader);
	// Panorama scenes are never reloaded, so the base record is always taken in full.
	readSceneBase(reader, false);
	while (loop.next())
	{
		switch (loop.getTag())
		{
		case VEXEL_TAG_NODE_TREE:
			if (getSceneManager())
				reader->readNodeTree(getSceneManager()->getRootSceneNode(), getSceneManager());
			collectNodes();
			break;
		case VEXEL_TAG_PANORAMA_VALUES:
			PanoramaValues[0] = reader->readInt();
			PanoramaValues[1] = reader->readInt();
			break;
		case VEXEL_TAG_PANORAMA_FLAGS:
			PanoramaValues[2] = reader->readInt();
			PanoramaValues[3] = reader->readInt();
			PanoramaFlag = reader->readBool();
			break;
		case VEXEL_TAG_PANORAMA_TEXTURE:
			setPanoramaTexture(reader->readTextureReference());
			break;
		default:
			break;
		}
	}
}

void CVexelPanoramaScene::writeScene(CVexelSerializer* writer) const
{
	writeSceneBase(writer);
	writer->beginChunk(VEXEL_TAG_PANORAMA_VALUES);
	writer->writeInt(PanoramaValues[0]);
	writer->writeInt(PanoramaValues[1]);
	writer->endChunk();
	writer->beginChunk(VEXEL_TAG_PANORAMA_FLAGS);
	writer->writeInt(PanoramaValues[2]);
	writer->writeInt(PanoramaValues[3]);
	writer->writeBool(PanoramaFlag);
	writer->endChunk();
	writer->beginChunk(VEXEL_TAG_PANORAMA_TEXTURE);
	writer->writeString(PanoramaTexture ? core::stringc(PanoramaTexture->getName().getPath()) : core::stringc());
	writer->endChunk();
	writer->writeNodeTree(getSceneManager());
}

} // namespace prismora
