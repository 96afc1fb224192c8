#ifndef PRISMORA_C_VEXEL_SKY_BOX_SCENE_NODE_H
#define PRISMORA_C_VEXEL_SKY_BOX_SCENE_NODE_H

#include "nodes/CVexelMeshSceneNode.h"

namespace prismora
{

//! A six-face cube drawn around the camera before everything else ("fsky").
/** The cube is the node's own mesh: buffers front, left, back, right, top, bottom, each four vertices
and the indices 0,1,2,0,2,3, seen from inside. Its position is never taken from a record: the cube
always follows the camera. */
class CVexelSkyBoxSceneNode : public CVexelMeshSceneNode
{
public:
	//! Face buffer indices.
	enum E_FACE
	{
		FACE_FRONT = 0,
		FACE_LEFT,
		FACE_BACK,
		FACE_RIGHT,
		FACE_TOP,
		FACE_BOTTOM,
		FACE_COUNT
	};

	CVexelSkyBoxSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, irr::s32 id);

	//! The node reader's creation entry: the header position is not applied.
	static SVexelCreatedNode createFromRecord(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager,
		const SVexelNodeHeader& header, CVexelDeserializer* reader);

	//! A new cube mesh as the constructor builds it; the caller drops it.
	static irr::scene::SMesh* createCubeMesh();
	//! The face an orthogonal camera looking along direction shows: largest absolute component, ties
	//! going to X before Y before Z. direction need not be normalised; a zero direction gives the front.
	static irr::u32 getOrthogonalFace(const irr::core::vector3df& direction);
	//! World transformation under a perspective camera: the node's rotation and scale, placed at the
	//! camera and scaled by the middle of its clipping range.
	irr::core::matrix4 getPerspectiveTransformation(const irr::scene::ICameraSceneNode* camera) const;

	void OnRegisterSceneNode() override;
	void render() override;
	irr::scene::ESCENE_NODE_TYPE getType() const override;
	//! The common five in both modes.
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;
	irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0, irr::scene::ISceneManager* newManager = 0) override;

	//! As the mesh node's, then clamps layer 0 of every material to the edge (no seams between faces).
	void setOwnMesh(irr::scene::IMesh* mesh) override;
};

} // namespace prismora

#endif
