#ifndef PRISMORA_C_VEXEL_LIGHT_SCENE_NODE_H
#define PRISMORA_C_VEXEL_LIGHT_SCENE_NODE_H

#include "nodes/CVexelEditorIcon.h"
#include "nodes/CVexelNodeFactory.h"
#include "nodes/IVexelSerializationSupport.h"

#include <irrlicht.h>

namespace prismora
{

//! A dynamic point, spot or directional light ("flgh") with the document payload.
/** Switched on and off by its visibility; spot and directional lights shine along the node's +Z. */
class CVexelLightSceneNode : public irr::scene::ILightSceneNode, public IVexelSerializationSupport
{
public:
	//! This node has no materials: every index gives a scratch material of its own, reset on each call,
	//! so a writer never changes the engine's shared default material.
	irr::video::SMaterial& getMaterial(irr::u32 i) override;
	//! Diffuse colour = color, specular = 0.7 × color + 0.3 × white, radius through setRadius.
	CVexelLightSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, irr::s32 id,
		const irr::core::vector3df& position, const irr::video::SColorf& color, irr::f32 radius);
	~CVexelLightSceneNode() override;

	//! Creation row of the node factory: header position, colour of 0x80FFFFFF, radius 50.
	static SVexelCreatedNode createFromRecord(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager,
		const SVexelNodeHeader& header, CVexelDeserializer* reader);

	// ILightSceneNode
	void setLightData(const irr::video::SLight& light) override;
	const irr::video::SLight& getLightData() const override;
	irr::video::SLight& getLightData() override;
	void setVisible(bool isVisible) override;
	//! Radius = radius and attenuation (0, 1 / radius, 0).
	void setRadius(irr::f32 radius) override;
	irr::f32 getRadius() const override;
	void setLightType(irr::video::E_LIGHT_TYPE type) override;
	irr::video::E_LIGHT_TYPE getLightType() const override;
	void enableCastShadow(bool shadow = true) override;
	bool getCastShadow() const override;

	// ISceneNode
	void OnRegisterSceneNode() override;
	void render() override;
	//! Box for point and spot lights; all zeros for a directional light, which has no place.
	const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override;
	irr::scene::ESCENE_NODE_TYPE getType() const override;
	irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0, irr::scene::ISceneManager* newManager = 0) override;
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

	//! Takes direction, position and culling from the node's absolute transformation and type.
	void recalculateLight();
	//! The stored extent of point and spot lights (kept for a directional light too).
	const irr::core::aabbox3d<irr::f32>& getExtentBox() const { return Box; }
	void setExtentBox(const irr::core::aabbox3d<irr::f32>& box) { Box = box; }
	//! Editor icon (held), 0 outside editor mode.
	irr::video::ITexture* getIconTexture() const { return Icon.getTexture(); }

private:
	void drawExtent(irr::video::IVideoDriver* driver) const;
	void serializePlayerAttributes(irr::io::IAttributes* out) const;
	void deserializePlayerAttributes(irr::io::IAttributes* in);
	void serializeFullAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options) const;
	void deserializeFullAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options);

	irr::video::SLight LightData;
	irr::core::aabbox3d<irr::f32> Box;
	//! What a directional light reports as its bounding box.
	irr::core::aabbox3d<irr::f32> EmptyBox;
	CVexelEditorIcon Icon;
	irr::video::SMaterial ScratchMaterial;
};

} // namespace prismora

#endif
