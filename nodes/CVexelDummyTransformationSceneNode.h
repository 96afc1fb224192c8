#ifndef PRISMORA_C_VEXEL_DUMMY_TRANSFORMATION_SCENE_NODE_H
#define PRISMORA_C_VEXEL_DUMMY_TRANSFORMATION_SCENE_NODE_H

#include "nodes/IVexelSerializationSupport.h"

#include <irrlicht.h>

namespace prismora
{

class CVexelDeserializer;
struct SVexelCreatedNode;
struct SVexelNodeHeader;

//! Groups children under a free transformation matrix and draws nothing ("fdyt").
/** Position, rotation and scale do not place the children: the matrix alone does. */
class CVexelDummyTransformationSceneNode : public irr::scene::IDummyTransformationSceneNode,
										   public IVexelSerializationSupport
{
public:
	//! This node has no materials: every index gives a scratch material of its own, reset on each call,
	//! so a writer never changes the engine's shared default material.
	irr::video::SMaterial& getMaterial(irr::u32 i) override;
	//! The node keeps zero translation and rotation and unit scale whatever it is created with.
	CVexelDummyTransformationSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, irr::s32 id);

	//! The node reader's creation entry: the header position is not applied.
	static SVexelCreatedNode createFromRecord(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager,
		const SVexelNodeHeader& header, CVexelDeserializer* reader);

	// IDummyTransformationSceneNode
	irr::core::matrix4& getRelativeTransformationMatrix() override;
	// ISceneNode
	irr::core::matrix4 getRelativeTransformation() const override;
	void render() override {}
	const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override;
	irr::scene::ESCENE_NODE_TYPE getType() const override;
	//! "Name" and "Visible" only, in both modes.
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;
	irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0, irr::scene::ISceneManager* newManager = 0) override;

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

private:
	irr::core::matrix4 RelativeTransformationMatrix;
	irr::core::aabbox3df Box;
	irr::video::SMaterial ScratchMaterial;
};

} // namespace prismora

#endif
