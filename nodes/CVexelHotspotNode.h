#ifndef PRISMORA_C_VEXEL_HOTSPOT_NODE_H
#define PRISMORA_C_VEXEL_HOTSPOT_NODE_H

#include "nodes/CVexelNodeFactory.h"
#include "nodes/IVexelSerializationSupport.h"

#include <irrlicht.h>

namespace prismora
{

//! Image and click settings of a hotspot; the click settings are carried for the authoring tool.
struct SVexelHotspotData
{
	irr::core::vector2df SpotPosition;
	irr::s32 SpotIndex = -1;
	irr::core::stringc Caption;
	bool OpenWebsite = false;
	bool ExecuteScript = false;
	bool GotoScene = false;
	irr::core::stringc Website;
	irr::core::stringc Target;
	irr::core::stringc Script;
	irr::core::stringc Scene;
	irr::core::stringc Note;
	bool NoteFlag = false;
};

//! A clickable spot ("hspt"): an image of fixed pixel size drawn at the screen point of its position.
class CVexelHotspotNode : public irr::scene::ISceneNode, public IVexelSerializationSupport
{
public:
	//! This node has no materials: every index gives a scratch material of its own, reset on each call,
	//! so a writer never changes the engine's shared default material.
	irr::video::SMaterial& getMaterial(irr::u32 i) override;
	//! collision is kept but not used by the player.
	CVexelHotspotNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, irr::s32 id,
		const irr::core::vector3df& position, irr::scene::ISceneCollisionManager* collision);
	~CVexelHotspotNode() override;

	//! Creation row of the node factory: header position, the scene manager's collision manager.
	static SVexelCreatedNode createFromRecord(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager,
		const SVexelNodeHeader& header, CVexelDeserializer* reader);

	//! Window point of a world point; (-10000, -10000) without a camera or behind it. camera 0: the active one.
	irr::core::position2di projectToScreen(const irr::core::vector3df& point,
		irr::scene::ICameraSceneNode* camera = 0) const;

	// ISceneNode
	void OnRegisterSceneNode() override;
	void render() override;
	const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override { return Box; }
	irr::scene::ESCENE_NODE_TYPE getType() const override;
	//! Hotspots are not cloned.
	irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0, irr::scene::ISceneManager* newManager = 0) override;
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

	//! Stored pixel size, as the click test uses it (not scaled to the screen).
	irr::core::dimension2di getSize() const { return irr::core::dimension2di(Width, Height); }
	void setSize(irr::s32 width, irr::s32 height);
	const SVexelHotspotData& getData() const { return Data; }
	void setData(const SVexelHotspotData& data) { Data = data; }
	irr::video::ITexture* getImage() const { return Image; }
	//! Holds the image (grab), releasing the previous one.
	void setImage(irr::video::ITexture* image);
	void setBoundingBox(const irr::core::aabbox3df& box) { Box = box; }
	irr::scene::ISceneCollisionManager* getCollisionManager() const { return Collision; }

	//! Reads a HotspotData record (body of chunk 3).
	void readHotspotData(CVexelDeserializer* reader);
	//! Writes a HotspotData record (body of chunk 3).
	void writeHotspotData(CVexelSerializer* writer) const;

private:
	irr::core::aabbox3df Box;
	irr::s32 Width;
	irr::s32 Height;
	SVexelHotspotData Data;
	irr::video::ITexture* Image;
	irr::scene::ISceneCollisionManager* Collision;
	irr::video::SMaterial ScratchMaterial;
};

} // namespace prismora

#endif
