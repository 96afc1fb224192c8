#ifndef PRISMORA_C_VEXEL_BILLBOARD_SCENE_NODE_H
#define PRISMORA_C_VEXEL_BILLBOARD_SCENE_NODE_H

#include "nodes/CVexelNodeFactory.h"
#include "nodes/IVexelSerializationSupport.h"

#include <irrlicht.h>

namespace prismora
{

//! A textured quad that faces the camera ("fbll"), optionally kept upright.
class CVexelBillboardSceneNode : public irr::scene::IBillboardSceneNode, public IVexelSerializationSupport
{
public:
	CVexelBillboardSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, irr::s32 id,
		const irr::core::vector3df& position, const irr::core::dimension2df& size, irr::video::SColor topColor,
		irr::video::SColor bottomColor);

	//! Creation row of the node factory: header position, 10 × 10, white.
	static SVexelCreatedNode createFromRecord(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager,
		const SVexelNodeHeader& header, CVexelDeserializer* reader);

	// IBillboardSceneNode
	//! Stores the size (a zero component becomes 1) and recomputes the box.
	void setSize(const irr::core::dimension2df& size) override;
	//! One width only: the bottom edge's is taken.
	void setSize(irr::f32 height, irr::f32 bottomEdgeWidth, irr::f32 topEdgeWidth) override;
	const irr::core::dimension2df& getSize() const override;
	void getSize(irr::f32& height, irr::f32& bottomEdgeWidth, irr::f32& topEdgeWidth) const override;
	void setColor(const irr::video::SColor& overallColor) override;
	//! Vertices 1 and 2 take the top colour, 0 and 3 the bottom one.
	void setColor(const irr::video::SColor& topColor, const irr::video::SColor& bottomColor) override;
	//! Colours of vertex 1 and vertex 0.
	void getColor(irr::video::SColor& topColor, irr::video::SColor& bottomColor) const override;

	// ISceneNode
	void OnRegisterSceneNode() override;
	//! Builds the quad around the absolute position, facing the active camera, and draws it in world space.
	void render() override;
	const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override { return Box; }
	irr::video::SMaterial& getMaterial(irr::u32 i) override;
	irr::u32 getMaterialCount() const override { return 1; }
	irr::scene::ESCENE_NODE_TYPE getType() const override;
	irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0, irr::scene::ISceneManager* newManager = 0) override;
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

	//! Kept upright: the quad's vertical edges stay parallel to the Y axis. Recomputes the box.
	void setVertical(bool vertical);
	bool isVertical() const { return IsVertical; }
	//! For the authoring tool only; the player does nothing with it.
	void setOccludesLight(bool occludes) { OccludesLight = occludes; }
	bool getOccludesLight() const { return OccludesLight; }
	void setBoundingBox(const irr::core::aabbox3df& box) { Box = box; }
	//! The quad as last built by render().
	const irr::video::S3DVertex* getVertices() const { return Vertices; }

private:
	void recalculateBox();

	irr::core::dimension2df Size;
	irr::core::aabbox3df Box;
	irr::video::SMaterial Material;
	//! What getMaterial hands out past the end.
	irr::video::SMaterial Scratch;
	irr::video::S3DVertex Vertices[4];
	irr::u16 Indices[6];
	bool OccludesLight;
	bool IsVertical;
};

} // namespace prismora

#endif
