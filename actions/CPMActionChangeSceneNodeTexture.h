#ifndef PRISMORA_C_PM_ACTION_CHANGE_SCENE_NODE_TEXTURE_H
#define PRISMORA_C_PM_ACTION_CHANGE_SCENE_NODE_TEXTURE_H

#include "actions/IPMAction.h"
#include "actions/SPMTargetNodeReference.h"

namespace prismora
{

class ISoundEngine;

//! Puts a texture on a node's materials or an overlay's image (action 4).
class CPMActionChangeSceneNodeTexture : public IPMAction
{
public:
	//! The texture (grabbed); 0 clears.
	void setTexture(irr::video::ITexture* texture);
	irr::video::ITexture* getTexture() const { return Texture; }

	CPMActionChangeSceneNodeTexture() : TextureMode(0), MaterialIndex(0), Texture(0) {}
	CPMActionChangeSceneNodeTexture(const CPMActionChangeSceneNodeTexture& other);
	~CPMActionChangeSceneNodeTexture() override;

	//! Creation row of the action table.
	static IPMAction* create(ISoundEngine* soundEngine, irr::IrrlichtDevice* device);

	irr::s32 getType() const override;
	IPMAction* clone() const override { return new CPMActionChangeSceneNodeTexture(*this); }
	void execute(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager* sceneManager) override;
	//! What the trace names as the target.
	irr::core::stringc describeTarget(irr::scene::ISceneManager* sceneManager) const override;
	void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) override;
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

	irr::s32 TextureMode;
	SPMTargetNodeReference Target;
	//! Used when the mode is 1.
	irr::s32 MaterialIndex;

private:
	//! One reference held, shared with clones.
	irr::video::ITexture* Texture;
};

} // namespace prismora

#endif
