#ifndef PRISMORA_C_VEXEL_CAMERA_SCENE_NODE_H
#define PRISMORA_C_VEXEL_CAMERA_SCENE_NODE_H

#include "nodes/CVexelEditorIcon.h"
#include "nodes/CVexelNodeFactory.h"
#include "nodes/IVexelSerializationSupport.h"

#include <irrlicht.h>

namespace prismora
{

//! The scene's viewpoint ("fcam"): a perspective camera with the document payload and a start flag.
/** Irrlicht's own camera class is not public, so this one carries the camera behaviour itself:
projection from Fovy/Aspect/ZNear/ZFar, a left-handed look-at view, the view frustum, target and
rotation binding, and handing input events to its animators. */
class CVexelCameraSceneNode : public irr::scene::ICameraSceneNode, public IVexelSerializationSupport
{
public:
	//! This node has no materials: every index gives a scratch material of its own, reset on each call,
	//! so a writer never changes the engine's shared default material.
	irr::video::SMaterial& getMaterial(irr::u32 i) override;
	CVexelCameraSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager, irr::s32 id,
		const irr::core::vector3df& position = irr::core::vector3df(0, 0, 0),
		const irr::core::vector3df& lookat = irr::core::vector3df(0, 0, 100));
	~CVexelCameraSceneNode() override;

	//! Creation row of the node factory: header position, look-at (0, 0, 100).
	static SVexelCreatedNode createFromRecord(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager,
		const SVexelNodeHeader& header, CVexelDeserializer* reader);

	//! The first camera of this class in tree order (root first, then children in order) whose start
	//! flag is set; 0 when there is none.
	static CVexelCameraSceneNode* findActiveCameraNode(irr::scene::ISceneNode* root);

	// ICameraSceneNode
	void setProjectionMatrix(const irr::core::matrix4& projection, bool isOrthogonal = false) override;
	const irr::core::matrix4& getProjectionMatrix() const override;
	const irr::core::matrix4& getViewMatrix() const override;
	void setViewMatrixAffector(const irr::core::matrix4& affector) override;
	const irr::core::matrix4& getViewMatrixAffector() const override;
	bool OnEvent(const irr::SEvent& event) override;
	void setTarget(const irr::core::vector3df& pos) override;
	void setRotation(const irr::core::vector3df& rotation) override;
	const irr::core::vector3df& getTarget() const override;
	void setUpVector(const irr::core::vector3df& pos) override;
	const irr::core::vector3df& getUpVector() const override;
	irr::f32 getNearValue() const override;
	irr::f32 getFarValue() const override;
	irr::f32 getAspectRatio() const override;
	irr::f32 getFOV() const override;
	void setNearValue(irr::f32 zn) override;
	void setFarValue(irr::f32 zf) override;
	//! Sets the aspect only; the automatic-aspect flag is left as it is.
	void setAspectRatio(irr::f32 aspect) override;
	void setFOV(irr::f32 fovy) override;
	const irr::scene::SViewFrustum* getViewFrustum() const override;
	void setInputReceiverEnabled(bool enabled) override;
	bool isInputReceiverEnabled() const override;
	void bindTargetAndRotation(bool bound) override;
	bool getTargetAndRotationBinding() const override;

	// ISceneNode
	void OnRegisterSceneNode() override;
	//! The active camera sets the driver's projection and view; others draw their icon in editor mode.
	void render() override;
	const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override;
	irr::scene::ESCENE_NODE_TYPE getType() const override;
	irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = 0, irr::scene::ISceneManager* newManager = 0) override;
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

	//! Size of the editor icon; a zero component becomes 1. Also sets the bounding box to ±(w + h) / 6.
	virtual void setIconSize(irr::f32 width, irr::f32 height);
	const irr::core::dimension2df& getIconSize() const { return IconSize; }
	//! Editor icon (held), 0 outside editor mode.
	irr::video::ITexture* getIconTexture() const { return Icon.getTexture(); }

	//! The start flag: the scene begins with the first camera that has it.
	bool isActive() const { return Active; }
	void setActive(bool active) { Active = active; }

	//! Whether Aspect follows the screen size.
	bool isAutoAspect() const { return AutoAspect; }
	//! Sets the flag and, when set, applies the automatic aspect at once.
	void setAutoAspect(bool autoAspect);
	//! Aspect = screen width / height when there is a driver (then 4:3 if that came out 0), and the
	//! projection is rebuilt. Call it again when the screen size changes.
	void applyAutomaticAspect();

	//! Rebuilds the perspective projection from Fovy, Aspect, ZNear and ZFar.
	void recalculateProjectionMatrix();
	//! Rebuilds the frustum from the current projection and view matrices.
	void recalculateViewArea();

private:
	//! Builds the view matrix from position, target and up vector (nudged out of degenerate cases).
	void updateMatrices();
	//! Index of the "AspectRatio" literal this camera writes.
	irr::s32 getAspectRatioIndex() const;
	void serializePlayerAttributes(irr::io::IAttributes* out) const;
	void deserializePlayerAttributes(irr::io::IAttributes* in);
	void serializeFullAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options) const;
	void deserializeFullAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options);

	irr::scene::SViewFrustum ViewArea;
	irr::core::matrix4 Affector;
	irr::core::vector3df Target;
	irr::core::vector3df UpVector;
	irr::f32 Fovy;
	irr::f32 Aspect;
	irr::f32 ZNear;
	irr::f32 ZFar;
	bool InputReceiverEnabled;
	bool TargetAndRotationAreBound;

	irr::core::aabbox3d<irr::f32> Box;
	irr::core::dimension2df IconSize;
	CVexelEditorIcon Icon;
	bool Active;
	bool AutoAspect;
	irr::video::SMaterial ScratchMaterial;
};

} // namespace prismora

#endif
