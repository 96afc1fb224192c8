/*
 * Reads, writes and builds panorama scenes. The enclosure comes either from a node tree in a
 * document, where collectNodes picks out the mesh node and the hotspots, or from initNewScene,
 * which builds a cube. Both ways end in PanoramaMeshNode, whose mesh buffers setFaceTexture
 * changes. The scene holds its own references to that node, the hotspots and the panorama texture,
 * and drops them when they are replaced or the scene ends.
 */
#include "document/CVexelPanoramaScene.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "document/VexelTags.h"
#include "nodes/CVexelMeshSceneNode.h"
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
	// Grabbing before dropping matters when the same texture is set again: if this scene held the
	// last reference, dropping first would destroy it.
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
	// A mesh node already known is kept; otherwise the first one found in the tree is taken.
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
		// One reference per list entry, so a hotspot removed from the tree stays valid until the
		// list lets it go.
		hotspots[i]->grab();
		Hotspots.push_back(hotspots[i]);
	}
}

void CVexelPanoramaScene::initNewScene()
{
	// The base class empties the scene manager; nodes held here outlive that until the drops
	// below. The panorama texture, values and flag are left as they are.
	CVexelScene::initNewScene();
	if (PanoramaMeshNode)
		PanoramaMeshNode->drop();
	PanoramaMeshNode = 0;
	for (u32 i = 0; i < Hotspots.size(); ++i)
		Hotspots[i]->drop();
	Hotspots.clear();
	scene::ISceneManager* sceneManager = getSceneManager();
	if (!sceneManager)
		return;

	// Each face: its outward direction, and the directions of its image's right and down edges as seen
	// from the centre (Irrlicht's left-handed axes, +Y up).
	struct SFace
	{
		core::vector3df Normal, Right, Down;
	};
	// The rows must follow E_PANORAMA_FACE, because setFaceTexture uses the face number as the
	// buffer index.
	const SFace faces[EPF_COUNT] = {
		{ core::vector3df(0, 0, 1), core::vector3df(1, 0, 0), core::vector3df(0, -1, 0) },
		{ core::vector3df(1, 0, 0), core::vector3df(0, 0, -1), core::vector3df(0, -1, 0) },
		{ core::vector3df(0, 0, -1), core::vector3df(-1, 0, 0), core::vector3df(0, -1, 0) },
		{ core::vector3df(-1, 0, 0), core::vector3df(0, 0, 1), core::vector3df(0, -1, 0) },
		{ core::vector3df(0, 1, 0), core::vector3df(1, 0, 0), core::vector3df(0, 0, 1) },
		{ core::vector3df(0, -1, 0), core::vector3df(1, 0, 0), core::vector3df(0, 0, -1) },
	};
	// Image corners top left, top right, bottom right, bottom left: clockwise as the viewer sees them,
	// which is Irrlicht's front side.
	const f32 corners[4][2] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } };
	// Two triangles that share the diagonal from top left to bottom right.
	const u16 indices[] = { 0, 1, 2, 0, 2, 3 };
	scene::SMesh* mesh = new scene::SMesh();
	for (const SFace& face : faces)
	{
		scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
		for (const auto& corner : corners)
		{
			// Turns corner values 0 and 1 into -1 and 1 along the face's axes. The front face's
			// top left corner gives (-1, 1, 1) times 50, which is (-50, 50, 50).
			const core::vector3df position =
				(face.Normal + face.Right * (corner[0] * 2 - 1) + face.Down * (corner[1] * 2 - 1)) * 50.0f;
			// The normal is turned inward, towards the viewer, and the corner doubles as the
			// texture coordinate.
			buffer->Vertices.push_back(video::S3DVertex(position, -face.Normal, video::SColor(0xFFFFFFFF),
				core::vector2df(corner[0], corner[1])));
		}
		for (const u16 index : indices)
			buffer->Indices.push_back(index);
		// Shown as painted, with no light in the scene, and without seams at the edges.
		buffer->Material.Lighting = false;
		buffer->Material.TextureLayer[0].TextureWrapU = video::ETC_CLAMP_TO_EDGE;
		buffer->Material.TextureLayer[0].TextureWrapV = video::ETC_CLAMP_TO_EDGE;
		buffer->recalculateBoundingBox();
		mesh->addMeshBuffer(buffer);
		buffer->drop();
	}
	// Merges the boxes of the buffers, so those have to be computed first.
	mesh->recalculateBoundingBox();
	CVexelMeshSceneNode* node = new CVexelMeshSceneNode(0, sceneManager->getRootSceneNode(), sceneManager, -1);
	node->setOwnMesh(mesh);
	mesh->drop();
	// The reference from new becomes the member's own, so there is no grab here; the destructor or
	// the next initNewScene drops it.
	PanoramaMeshNode = node;
}

bool CVexelPanoramaScene::setFaceTexture(E_PANORAMA_FACE face, video::ITexture* texture)
{
	CVexelMeshSceneNode* node = PanoramaMeshNode && PanoramaMeshNode->getType() ==
		static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_MESH) ? static_cast<CVexelMeshSceneNode*>(PanoramaMeshNode) : 0;
	scene::IMesh* mesh = node ? node->getOwnMesh() : 0;
	// A mesh read from a document may have fewer buffers than the cube: with a single one,
	// EPF_FRONT works and EPF_RIGHT gives false.
	if (!mesh || face < 0 || face >= EPF_COUNT || static_cast<u32>(face) >= mesh->getMeshBufferCount())
		return false;
	mesh->getMeshBuffer(face)->getMaterial().setTexture(0, texture);
	return true;
}

void CVexelPanoramaScene::readScene(CVexelDeserializer* reader, bool reloadOnly)
{
	// Set up before readSceneBase, which reads a further chunk header and thereby changes the
	// reader's current chunk end.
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
			// Must follow the tree, since it searches the nodes just created.
			collectNodes();
			break;
		// The four values are spread over two chunks; if one is absent, its values keep the
		// constructor's defaults.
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
	// Has to come first, as readSceneBase looks for the base record only at the start of the
	// scene.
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
	// Stores the texture's path, not its image data.
	writer->writeString(PanoramaTexture ? core::stringc(PanoramaTexture->getName().getPath()) : core::stringc());
	writer->endChunk();
	writer->writeNodeTree(getSceneManager());
}

} // namespace prismora
