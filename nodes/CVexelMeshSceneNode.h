#ifndef PRISMORA_C_VEXEL_MESH_SCENE_NODE_H
#define PRISMORA_C_VEXEL_MESH_SCENE_NODE_H

#include "engine/CExactNodeTransform.h"
#include "engine/CMeshBufferIndexCheck.h"
#include "nodes/CVexelMetaDataContainer.h"
#include "nodes/IVexelSerializationSupport.h"

#include <irrlicht.h>

#include <vector>

namespace prismora
{

class CVexelDeserializer;
struct SVexelCreatedNode;
struct SVexelNodeHeader;

//! A static mesh in a scene, shared with others or owned by the node ("fmsh").
/** A shared mesh is drawn with the node's own copies of its materials (or with the mesh's materials
when they are read-only); an owned mesh (read from the document, or filled by the panorama scene) is
always drawn with its buffers' own materials. */
class CVexelMeshSceneNode : public irr::scene::IMeshSceneNode,
							public IVexelSerializationSupport,
							public CVexelMetaDataContainer
{
public:
	//! mesh may be 0; it is shared (grabbed), not owned.
	CVexelMeshSceneNode(irr::scene::IMesh* mesh, irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager,
		irr::s32 id, const irr::core::vector3df& position = irr::core::vector3df(0, 0, 0),
		const irr::core::vector3df& rotation = irr::core::vector3df(0, 0, 0),
		const irr::core::vector3df& scale = irr::core::vector3df(1, 1, 1));
	~CVexelMeshSceneNode() override;

	//! The node reader's creation entry: header position, rotation and scale go to the constructor.
	static SVexelCreatedNode createFromRecord(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager,
		const SVexelNodeHeader& header, CVexelDeserializer* reader);

	// ISceneNode
	void OnRegisterSceneNode() override;
	void render() override;
	//! The mesh's box while a mesh is set, else the node's own box.
	const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override;
	//! Past the end: a scratch material of this node, reset on every such call.
	irr::video::SMaterial& getMaterial(irr::u32 i) override;
	irr::u32 getMaterialCount() const override;
	irr::scene::ESCENE_NODE_TYPE getType() const override;
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;
	irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0, irr::scene::ISceneManager* newManager = 0) override;

	// IMeshSceneNode
	//! Shares mesh (null is ignored) and copies its materials; a mesh the node owned is released.
	//! As Irrlicht's, to the bit, but a node whose relative transformation and parent did not move since the
	//! last call keeps its result without computing it again (most nodes of a scene stand still).
	void updateAbsolutePosition() override;
	//! As Irrlicht's, to the bit, without the sine and cosine of zero angles.
	irr::core::matrix4 getRelativeTransformation() const override;
	void setMesh(irr::scene::IMesh* mesh) override;
	//! The mesh drawn (shared or owned), or 0. The world collision takes it from here.
	irr::scene::IMesh* getMesh() override;
	//! Needs a driver with a stencil buffer; 0 without one, or when the node already has a shadow.
	irr::scene::IShadowVolumeSceneNode* addShadowVolumeSceneNode(const irr::scene::IMesh* shadowMesh = 0,
		irr::s32 id = -1, bool zfailmethod = true, irr::f32 infinity = 1000.0f) override;
	void setReadOnlyMaterials(bool readonly) override;
	bool isReadOnlyMaterials() const override;

	//! Makes mesh the node's own (grabbed; 0 leaves the node without a mesh). Clears the copied materials.
	virtual void setOwnMesh(irr::scene::IMesh* mesh);
	//! true: gives the node a new empty mesh of its own (unless it owns one already); false: releases an
	//! owned mesh, leaving the node without a mesh.
	void setUseOwnMesh(bool use);
	//! The owned mesh, 0 while the mesh is shared or missing.
	irr::scene::IMesh* getOwnMesh() const { return OwnMesh; }

	//! Whether the mesh joins the scene's world collision (with a mesh set).
	bool isCollisionEnabled() const { return Collision; }
	void setCollisionEnabled(bool enabled) { Collision = enabled; }
	//! For the authoring tool only.
	bool getOccludesLight() const { return OccludesLight; }
	void setOccludesLight(bool occludes) { OccludesLight = occludes; }
	//! Kept for writing back; no effect in the player.
	bool getReservedFlag() const { return ReservedFlag; }
	void setReservedFlag(bool flag) { ReservedFlag = flag; }
	const irr::core::stringc& getTag27Text() const { return Tag27Text; }
	void setTag27Text(const irr::core::stringc& text) { Tag27Text = text; }
	//! The box used while no mesh is set.
	const irr::core::aabbox3df& getOwnBox() const { return Box; }
	//! Render calls since the last registration (one per pass the node was drawn in).
	irr::u32 getPassCount() const { return PassCount; }

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

	//! Creates a shadow volume for node through a short-lived stock mesh node (Irrlicht has no public
	//! shadow constructor) and moves it under node. Grabbed for the caller; 0 without stencil support.
	static irr::scene::IShadowVolumeSceneNode* createShadowVolume(irr::scene::ISceneNode* node,
		const irr::scene::IMesh* shadowMesh, irr::s32 id, bool zfailmethod, irr::f32 infinity);
	//! True when the driver draws material in the transparent pass.
	static bool isTransparent(irr::video::IVideoDriver* driver, const irr::video::SMaterial& material);

protected:
	//! The payload fields no other set names (VEXEL_EARWF_DOCUMENT_FIELDS): "Box", "ReadOnlyMaterials",
	//! "ReservedFlag", "MeshText" and "OwnMesh" (the mesh record).
	void serializeDocumentFields(irr::io::IAttributes* out) const;
	void deserializeDocumentFields(irr::io::IAttributes* in);
	//! Copies this node's own fields into a fresh node of the same class.
	void copyFieldsTo(CVexelMeshSceneNode* target) const;
	//! Whether materials come from the mesh buffers rather than from Materials.
	bool usesBufferMaterials() const { return OwnMesh || (ReadOnlyMaterials && Mesh); }
	//! Material a buffer is drawn with; buffer may be 0 (a default material then).
	const irr::video::SMaterial& getDrawMaterial(irr::u32 index, const irr::scene::IMeshBuffer* buffer) const;
	void releaseMeshes();
	//! Fills Drawable for the mesh's buffers, logging a buffer that became unfit; true when all may be drawn.
	//! unchanged: every buffer is the one the last check saw, unchanged (IndexCheck holds them).
	bool checkBuffers(bool& unchanged);

	irr::core::array<irr::video::SMaterial> Materials;
	irr::core::aabbox3df Box;
	irr::scene::IMesh* Mesh;
	irr::scene::IMesh* OwnMesh;
	irr::scene::IShadowVolumeSceneNode* Shadow;
	irr::u32 PassCount;
	//! The one pass the last registration put the node in, ESNRP_NONE when two, none or not every
	//! material was looked at; render uses it once.
	irr::scene::E_SCENE_NODE_RENDER_PASS OnlyPass = irr::scene::ESNRP_NONE;
	bool ReadOnlyMaterials;
	bool OccludesLight;
	bool Collision;
	bool ReservedFlag;
	//! Buffers whose indices point past their vertices (scripts build them index first) are not drawn.
	CMeshBufferIndexCheck IndexCheck;
	//! Spares updateAbsolutePosition while the node and its parent stand still.
	CExactNodeTransform Transform;
	irr::core::stringc Tag27Text;
	//! What getMaterial hands out past the end or for read-only materials.
	irr::video::SMaterial Scratch;
	//! An empty buffer slot's material.
	irr::video::SMaterial DefaultMaterial;
	//! Per buffer, from the last checkBuffers.
	std::vector<bool> Drawable;
};

} // namespace prismora

#endif
