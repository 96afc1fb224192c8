#ifndef PRISMORA_C_VEXEL_ANIMATOR_ANIMATE_TEXTURES_H
#define PRISMORA_C_VEXEL_ANIMATOR_ANIMATE_TEXTURES_H

#include "behaviors/CVexelBehaviorFactory.h"
#include "behaviors/IVexelBehavior.h"

#include <irrlicht.h>

namespace prismora
{

//! Flips a node's first texture layer through a list of frames, TimePerFrame ms each (behavior 109).
/** Either every material of the node or the material with one index changes. Without Loop the last frame
stays once the list has played. Frames may be empty (no texture). */
class CVexelAnimatorAnimateTextures : public irr::scene::ISceneNodeAnimator, public IVexelBehavior
{
public:
	//! Which materials a frame goes to.
	enum E_CHANGE_MODE
	{
		ECM_ALL_MATERIALS = 0,
		ECM_MATERIAL_WITH_INDEX = 1
	};

	//! The scene manager (not grabbed) gives the scene's start time and the time for restart().
	explicit CVexelAnimatorAnimateTextures(irr::scene::ISceneManager* manager);
	~CVexelAnimatorAnimateTextures() override;

	//! Creation row of the behavior factory: no frames, 200 ms per frame, material 0, looping.
	static SVexelCreatedBehavior createBehavior(irr::scene::ISceneManager* manager,
		irr::gui::ICursorControl* cursorControl);

	//! Replaces the frames (each grabbed; 0 entries are empty frames).
	void setTextures(const irr::core::array<irr::video::ITexture*>& textures);
	const irr::core::array<irr::video::ITexture*>& getTextures() const { return Textures; }
	irr::s32 getTimePerFrame() const { return TimePerFrame; }
	void setTimePerFrame(irr::s32 ms) { TimePerFrame = ms; }
	irr::s32 getChangeMode() const { return ChangeMode; }
	void setChangeMode(irr::s32 mode) { ChangeMode = mode; }
	irr::s32 getMaterialIndex() const { return MaterialIndex; }
	void setMaterialIndex(irr::s32 index) { MaterialIndex = index; }
	bool getLoop() const { return Loop; }
	void setLoop(bool loop) { Loop = loop; }
	//! 0: the scene's start time is used.
	irr::u32 getStartTime() const { return StartTime; }
	void setStartTime(irr::u32 startTime) { StartTime = startTime; }
	irr::scene::ISceneManager* getSceneManager() const { return SceneManager; }

	//! The frame shown at a time (may be 0 for an empty frame); -1 when there are no frames.
	irr::s32 getFrameIndex(irr::u32 timeMs) const;

	// ISceneNodeAnimator
	void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override;
	//! All parameters and frames, start time 0; keeps this scene manager.
	irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode* node,
		irr::scene::ISceneManager* newManager = 0) override;
	irr::scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
	{
		return static_cast<irr::scene::ESCENE_NODE_ANIMATOR_TYPE>(VEXEL_BEHAVIOR_ANIMATE_TEXTURES);
	}
	//! One "Texture" per frame and an empty one after them, for adding a frame.
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	//! Takes the attributes present. When the set has "Texture" attributes, the frames become the textures
	//! from the first one that holds a texture on; empty ones at the end are the slot for a new frame.
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;

	// IVexelBehavior
	//! The animation starts over now.
	void restart() override;

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	//! A count larger than the payload can hold is cut to what is there; a reference that finds no texture
	//! is an empty frame.
	void readData(CVexelDeserializer* reader) override;

private:
	void clearTextures();

	irr::scene::ISceneManager* SceneManager;
	irr::core::array<irr::video::ITexture*> Textures;
	irr::s32 TimePerFrame;
	irr::s32 ChangeMode;
	irr::s32 MaterialIndex;
	bool Loop;
	irr::u32 StartTime;
	//! Time of the last frame animated, for restart() without a scene manager.
	irr::u32 LastTime;
};

} // namespace prismora

#endif
