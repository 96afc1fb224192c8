/*
 * Keeps a camera's view and projection matrices and the culling frustum made from them, all held
 * in ViewArea. Lens setters rebuild the projection at once, whereas position, target, up vector
 * and affector reach the view matrix only in updateMatrices(), which runs on registration and
 * again when the active camera renders. The frustum is taken from the product of both matrices, so
 * it must be recalculated after either changes. An aspect of 0 in a record stands for the
 * automatic aspect, which is worked out from the driver's screen size. In editor mode a camera
 * that is not the active one draws an icon instead.
 */
#include "nodes/CVexelCameraSceneNode.h"

#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "nodes/CVexelNodeAttributes.h"
#include "nodes/VexelNodeTypes.h"

#include <cmath>
#include <vector>

using namespace irr;

namespace prismora
{

namespace
{
//! Closeness used by every comparison of the camera rules.
const f32 TOLERANCE = 0.000001f;
const f32 DEFAULT_ASPECT = 4.0f / 3.0f;
const f32 RADIANS_TO_DEGREES = 57.29578f;
const f32 DEGREES_TO_RADIANS = 0.017453292f;

// "AspectRatio" literals; index 0 is the automatic aspect and has no value of its own.
const c8* const ASPECT_RATIO_NAMES[] = { "Auto (screen resolution)", "4:3", "16:9", "3:2", "2:1", "2.35:1", "1:1", 0 };
// Runs parallel to ASPECT_RATIO_NAMES: an index taken from one is used in the other, so entries
// must be added to both at the same place. The names have one more element, the 0 that ends the
// list, which ASPECT_RATIO_COUNT leaves out.
const f32 ASPECT_RATIO_VALUES[] = { 0.0f, 4.0f / 3.0f, 16.0f / 9.0f, 1.5f, 2.0f, 2.35f, 1.0f };
const s32 ASPECT_RATIO_COUNT = 7;

//! Irrlicht's own key for the editor flag in the scene manager's parameters.
} // namespace

// The default field of view is PI / 2.5 radians, which is 72 degrees.
CVexelCameraSceneNode::CVexelCameraSceneNode(scene::ISceneNode* parent, scene::ISceneManager* manager, s32 id,
	const core::vector3df& position, const core::vector3df& lookat)
	: ICameraSceneNode(parent, manager, id, position), Target(lookat), UpVector(0.0f, 1.0f, 0.0f),
	  Fovy(core::PI / 2.5f), Aspect(DEFAULT_ASPECT), ZNear(1.0f), ZFar(3000.0f), InputReceiverEnabled(true),
	  TargetAndRotationAreBound(false), Icon("~default_cam.png"), Active(false), AutoAspect(true)
{
	setIconSize(10.0f, 10.0f);
	// Builds the projection, which recalculateViewArea() then reads; the aspect, field of view and
	// planes must therefore be initialised before this point. The view matrix is first built in
	// updateMatrices().
	applyAutomaticAspect();
	recalculateViewArea();
}

CVexelCameraSceneNode::~CVexelCameraSceneNode()
{
}

SVexelCreatedNode CVexelCameraSceneNode::createFromRecord(scene::ISceneNode* parent, scene::ISceneManager* manager,
	const SVexelNodeHeader& header, CVexelDeserializer* reader)
{
	// The target 100 units along Z only serves until readData() replaces it.
	CVexelCameraSceneNode* node =
		new CVexelCameraSceneNode(parent, manager, header.Id, header.Position, core::vector3df(0, 0, 100));
	SVexelCreatedNode created = { node, node };
	return created;
}

// Visits the tree depth first, parent before children, and returns the first active camera, or 0
// if there is none or root is null. With children A and B, everything below A is looked at before
// B.
CVexelCameraSceneNode* CVexelCameraSceneNode::findActiveCameraNode(scene::ISceneNode* root)
{
	// An explicit stack: trees built by scripts are not bounded in depth like document trees.
	std::vector<scene::ISceneNode*> pending;
	if (root)
		pending.push_back(root);
	while (!pending.empty())
	{
		scene::ISceneNode* node = pending.back();
		pending.pop_back();
		// The type number filters out other nodes cheaply; the cast then confirms the class before
		// isActive() is called.
		if (node->getType() == static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_CAMERA))
		{
			CVexelCameraSceneNode* camera = dynamic_cast<CVexelCameraSceneNode*>(node);
			if (camera && camera->isActive())
				return camera;
		}
		const core::list<scene::ISceneNode*>& children = node->getChildren();
		// Pushed last to first so the first child is visited next.
		core::list<scene::ISceneNode*>::ConstIterator it = children.getLast();
		// Counts instead of testing the iterator, since the walk goes backwards. An empty list
		// leaves the loop before the iterator is dereferenced.
		for (u32 i = 0; i < children.size(); ++i, --it)
			pending.push_back(*it);
	}
	return 0;
}

void CVexelCameraSceneNode::setProjectionMatrix(const core::matrix4& projection, bool isOrthogonal)
{
	IsOrthogonal = isOrthogonal;
	// Holds only until the next recalculateProjectionMatrix(), so changing the field of view, a
	// plane or the aspect discards a matrix set here. The frustum planes follow at the next
	// recalculateViewArea().
	ViewArea.getTransform(video::ETS_PROJECTION) = projection;
}

const core::matrix4& CVexelCameraSceneNode::getProjectionMatrix() const
{
	return ViewArea.getTransform(video::ETS_PROJECTION);
}

const core::matrix4& CVexelCameraSceneNode::getViewMatrix() const
{
	return ViewArea.getTransform(video::ETS_VIEW);
}

void CVexelCameraSceneNode::setViewMatrixAffector(const core::matrix4& affector)
{
	// Takes effect at the next updateMatrices(), which multiplies it into the view matrix.
	Affector = affector;
}

const core::matrix4& CVexelCameraSceneNode::getViewMatrixAffector() const
{
	return Affector;
}

bool CVexelCameraSceneNode::OnEvent(const SEvent& event)
{
	if (!InputReceiverEnabled)
		return false;
	// A snapshot, held: an animator may remove itself (or others) while it handles the event.
	std::vector<scene::ISceneNodeAnimator*> animators;
	for (core::list<scene::ISceneNodeAnimator*>::ConstIterator it = Animators.begin(); it != Animators.end(); ++it)
	{
		(*it)->grab();
		animators.push_back(*it);
	}
	// Animators are asked in list order and the first to consume the event ends the round;
	// disabled ones are passed over.
	bool consumed = false;
	for (size_t i = 0; i < animators.size() && !consumed; ++i)
		if (animators[i]->isEventReceiverEnabled())
			consumed = animators[i]->OnEvent(event);
	// Releases the whole snapshot, including animators that were not asked because an earlier one
	// consumed the event.
	for (size_t i = 0; i < animators.size(); ++i)
		animators[i]->drop();
	return consumed;
}

void CVexelCameraSceneNode::setTarget(const core::vector3df& pos)
{
	Target = pos;
	if (TargetAndRotationAreBound)
	{
		const core::vector3df toTarget = Target - getAbsolutePosition();
		// The base version is called on purpose. This class's setRotation() would recompute Target
		// as a point one unit away, turning a target of (0, 0, 100) seen from the origin into (0,
		// 0, 1).
		ISceneNode::setRotation(toTarget.getHorizontalAngle());
	}
}

void CVexelCameraSceneNode::setRotation(const core::vector3df& rotation)
{
	// Keeps the target in front of the camera at distance 1: from the origin, a rotation of 90
	// degrees about Y gives the target (1, 0, 0). The former distance to the target is lost.
	if (TargetAndRotationAreBound)
		Target = getAbsolutePosition() + rotation.rotationToDirection();
	ISceneNode::setRotation(rotation);
}

const core::vector3df& CVexelCameraSceneNode::getTarget() const
{
	return Target;
}

void CVexelCameraSceneNode::setUpVector(const core::vector3df& pos)
{
	// Stored as given; updateMatrices() normalises a local copy and copes with zero or with a
	// vector parallel to the view.
	UpVector = pos;
}

const core::vector3df& CVexelCameraSceneNode::getUpVector() const
{
	return UpVector;
}

f32 CVexelCameraSceneNode::getNearValue() const
{
	return ZNear;
}

f32 CVexelCameraSceneNode::getFarValue() const
{
	return ZFar;
}

f32 CVexelCameraSceneNode::getAspectRatio() const
{
	return Aspect;
}

f32 CVexelCameraSceneNode::getFOV() const
{
	return Fovy;
}

void CVexelCameraSceneNode::setNearValue(f32 zn)
{
	ZNear = zn;
	recalculateProjectionMatrix();
}

void CVexelCameraSceneNode::setFarValue(f32 zf)
{
	ZFar = zf;
	recalculateProjectionMatrix();
}

void CVexelCameraSceneNode::setAspectRatio(f32 aspect)
{
	// AutoAspect is left alone: while it is set, the next applyAutomaticAspect() replaces this
	// value, so a lasting fixed aspect needs setAutoAspect(false) as well.
	Aspect = aspect;
	recalculateProjectionMatrix();
}

void CVexelCameraSceneNode::setFOV(f32 fovy)
{
	Fovy = fovy;
	recalculateProjectionMatrix();
}

const scene::SViewFrustum* CVexelCameraSceneNode::getViewFrustum() const
{
	return &ViewArea;
}

void CVexelCameraSceneNode::setInputReceiverEnabled(bool enabled)
{
	InputReceiverEnabled = enabled;
}

bool CVexelCameraSceneNode::isInputReceiverEnabled() const
{
	return InputReceiverEnabled;
}

void CVexelCameraSceneNode::bindTargetAndRotation(bool bound)
{
	TargetAndRotationAreBound = bound;
}

bool CVexelCameraSceneNode::getTargetAndRotationBinding() const
{
	return TargetAndRotationAreBound;
}

void CVexelCameraSceneNode::recalculateProjectionMatrix()
{
	// Always a perspective matrix, hence the orthogonal flag is cleared along with it. The view
	// matrix and frustum planes are not touched.
	ViewArea.getTransform(video::ETS_PROJECTION).buildProjectionMatrixPerspectiveFovLH(Fovy, Aspect, ZNear, ZFar);
	IsOrthogonal = false;
}

void CVexelCameraSceneNode::recalculateViewArea()
{
	// Set before setFrom(), which also rebuilds the frustum's bounding box and starts it from this
	// position.
	ViewArea.cameraPosition = getAbsolutePosition();
	const core::matrix4 viewProjection =
		ViewArea.getTransform(video::ETS_PROJECTION) * ViewArea.getTransform(video::ETS_VIEW);
	ViewArea.setFrom(viewProjection);
}

void CVexelCameraSceneNode::updateMatrices()
{
	const core::vector3df position = getAbsolutePosition();
	// A local copy, so the adjustments below never alter what getTarget() returns or what is
	// saved. With camera and target both at (5, 0, 0) the view is built towards (6, 0, 0).
	core::vector3df target = Target;
	// A look-at matrix needs a direction: step off a target that sits on the camera.
	if (target.equals(position, TOLERANCE))
		target.X += 1.0f;
	core::vector3df direction = target - position;
	direction.normalize();
	core::vector3df up = UpVector;
	if (up.equals(core::vector3df(0, 0, 0)))
		up.set(0.0f, 1.0f, 0.0f); // a zero up vector from a document would make the view NaN
	// Unit length on both sides makes the dot product a cosine that can be compared with 1.
	// Looking straight down with up (0, 1, 0) gives -1, so the up vector becomes (0.5, 1, 0).
	up.normalize();
	// An up vector along the view direction leaves the sideways axis undefined: tilt it.
	if (core::equals(fabsf(direction.dotProduct(up)), 1.0f, TOLERANCE))
		up.X += 0.5f;
	core::matrix4& view = ViewArea.getTransform(video::ETS_VIEW);
	view.buildCameraLookAtMatrixLH(position, target, up);
	// The view was rebuilt from scratch just above, so the affector is applied once and does not
	// pile up over frames. It has to come before recalculateViewArea() for culling to match what
	// is drawn.
	view *= Affector;
	recalculateViewArea();
}

void CVexelCameraSceneNode::OnRegisterSceneNode()
{
	if (!CVexelNodeAttributes::isEditorMode(SceneManager))
		setAutomaticCulling(scene::EAC_BOX);
	else
	{
		// In the editor the icon must be reachable at any time, so the node itself is not culled.
		// It registers in the transparent pass, where render() draws the icon.
		setAutomaticCulling(scene::EAC_OFF);
		if (IsVisible)
			SceneManager->registerNodeForRendering(this, scene::ESNRP_TRANSPARENT);
		Icon.load(SceneManager);
	}
	updateMatrices();
	// Only the scene manager's active camera enters the camera pass; the others still get current
	// matrices from the call above.
	if (SceneManager && SceneManager->getActiveCamera() == this)
		SceneManager->registerNodeForRendering(this, scene::ESNRP_CAMERA);
	ISceneNode::OnRegisterSceneNode();
}

// Serves two roles: the active camera hands its matrices to the driver and returns, while any
// other camera draws its icon, and only in editor mode.
void CVexelCameraSceneNode::render()
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : 0;
	if (!driver)
		return;
	if (SceneManager->getActiveCamera() == this)
	{
		// The scene manager renders the active camera before nodes register, for culling: the matrices
		// must be current then, not last frame's.
		updateMatrices();
		driver->setTransform(video::ETS_PROJECTION, ViewArea.getTransform(video::ETS_PROJECTION));
		driver->setTransform(video::ETS_VIEW, ViewArea.getTransform(video::ETS_VIEW));
		return;
	}
	if (CVexelNodeAttributes::isEditorMode(SceneManager))
		Icon.draw(SceneManager, getAbsolutePosition(), IconSize);
}

const core::aabbox3d<f32>& CVexelCameraSceneNode::getBoundingBox() const
{
	return Box;
}

scene::ESCENE_NODE_TYPE CVexelCameraSceneNode::getType() const
{
	return static_cast<scene::ESCENE_NODE_TYPE>(VEXEL_NODE_CAMERA);
}

scene::ISceneNode* CVexelCameraSceneNode::clone(scene::ISceneNode* newParent, scene::ISceneManager* newManager)
{
	if (!newParent)
		newParent = Parent;
	if (!newManager)
		newManager = SceneManager;
	CVexelCameraSceneNode* copy = new CVexelCameraSceneNode(newParent, newManager, ID, RelativeTranslation, Target);
	copy->ISceneNode::cloneMembers(this, newManager);
	// Both bases have members to copy: the scene node's part brings children and animators, the
	// camera's part the orthogonal flag.
	copy->ICameraSceneNode::cloneMembers(this);
	copy->Box = Box;
	copy->Target = Target;
	copy->UpVector = UpVector;
	copy->Fovy = Fovy;
	copy->Aspect = Aspect;
	copy->ZNear = ZNear;
	copy->ZFar = ZFar;
	// Field by field: SViewFrustum's implicit assignment is deprecated next to its own copy constructor.
	copy->ViewArea.cameraPosition = ViewArea.cameraPosition;
	for (u32 i = 0; i < scene::SViewFrustum::VF_PLANE_COUNT; ++i)
		copy->ViewArea.planes[i] = ViewArea.planes[i];
	copy->ViewArea.boundingBox = ViewArea.boundingBox;
	copy->ViewArea.getTransform(video::ETS_VIEW) = ViewArea.getTransform(video::ETS_VIEW);
	copy->ViewArea.getTransform(video::ETS_PROJECTION) = ViewArea.getTransform(video::ETS_PROJECTION);
	copy->Affector = Affector;
	copy->InputReceiverEnabled = InputReceiverEnabled;
	copy->TargetAndRotationAreBound = TargetAndRotationAreBound;
	// A copy never starts the scene, and follows the screen until told otherwise.
	copy->Active = false;
	// Only the flag is set here. The copy keeps the source's aspect and projection until something
	// calls applyAutomaticAspect() on it.
	copy->AutoAspect = true;
	// With a parent, the parent's reference keeps the copy alive. Without one, the reference from
	// new is the caller's to drop.
	if (newParent)
		copy->drop();
	return copy;
}

void CVexelCameraSceneNode::setIconSize(f32 width, f32 height)
{
	// A zero side becomes 1, so the icon and its box never collapse. The box is a cube whose half
	// edge is a sixth of width plus height: 10 by 10 gives 20 / 6, about 3.33. It replaces any box
	// read earlier.
	IconSize.Width = width == 0.0f ? 1.0f : width;
	IconSize.Height = height == 0.0f ? 1.0f : height;
	const f32 b = (IconSize.Width + IconSize.Height) / 6.0f;
	Box.MinEdge.set(-b, -b, -b);
	Box.MaxEdge.set(b, b, b);
}

void CVexelCameraSceneNode::setAutoAspect(bool autoAspect)
{
	// Switching off keeps the current aspect as the fixed one; switching on takes the screen's at
	// once.
	AutoAspect = autoAspect;
	if (AutoAspect)
		applyAutomaticAspect();
}

void CVexelCameraSceneNode::applyAutomaticAspect()
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : 0;
	if (driver)
	{
		// 1920 by 1080 gives about 1.78; the casts prevent integer division, which would give 1.
		// With a height of 0 the previous aspect stays.
		const core::dimension2du screen = driver->getScreenSize();
		if (screen.Height)
			Aspect = static_cast<f32>(screen.Width) / static_cast<f32>(screen.Height);
	}
	// Before rebuilding: a projection from aspect 0 would be all infinities.
	if (core::equals(Aspect, 0.0f, TOLERANCE))
		Aspect = DEFAULT_ASPECT;
	recalculateProjectionMatrix();
}

s32 CVexelCameraSceneNode::getAspectRatioIndex() const
{
	// 0 has two meanings here: the aspect is automatic, or it is a custom one such as 1.6 that is
	// not in the table. deserializePlayerAttributes() relies on this when it looks for a change.
	if (AutoAspect)
		return 0;
	for (s32 i = 1; i < ASPECT_RATIO_COUNT; ++i)
		if (core::equals(Aspect, ASPECT_RATIO_VALUES[i], TOLERANCE))
			return i;
	return 0;
}

void CVexelCameraSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields it does not carry as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		CVexelCameraSceneNode::serializeAttributes(out, &plain);
		if (out && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			CVexelNodeAttributes::writeBox(out, Box);
			out->addFloat("Stored Fovy", Fovy);
			// The automatic state travels as 0 instead of the computed number, so that a reader on
			// another screen works out its own aspect.
			out->addFloat("Stored Aspect", AutoAspect ? 0.0f : Aspect);
		}
		return;
	}
	if (!out)
		return;
	if (CVexelNodeAttributes::isFullMode(options))
		serializeFullAttributes(out, options);
	else
		serializePlayerAttributes(out);
}

void CVexelCameraSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields it does not carry as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		CVexelCameraSceneNode::deserializeAttributes(in, &plain);
		if (in && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			CVexelNodeAttributes::readBox(in, Box);
			if (in->existsAttribute("Stored Fovy"))
				Fovy = in->getAttributeAsFloat("Stored Fovy");
			if (in->existsAttribute("Stored Aspect"))
			{
				// As the document reader takes it: 0 is the screen's aspect.
				Aspect = in->getAttributeAsFloat("Stored Aspect");
				// The flag is derived from the value: 0 turns automatic on, 1.6 turns it off and
				// stays as the fixed aspect.
				AutoAspect = fabsf(Aspect) <= TOLERANCE;
				if (AutoAspect)
					applyAutomaticAspect();
			}
			recalculateProjectionMatrix();
			recalculateViewArea();
		}
		return;
	}
	if (!in)
		return;
	if (CVexelNodeAttributes::isFullMode(options))
		deserializeFullAttributes(in, options);
	else
		deserializePlayerAttributes(in);
}

void CVexelCameraSceneNode::serializePlayerAttributes(io::IAttributes* out) const
{
	CVexelNodeAttributes::writeCommon(this, out);
	out->addVector3d("Target", Target);
	out->addVector3d("UpVector", UpVector);
	// Degrees are for display only: the default of PI / 2.5 radians shows as about 72, and the
	// reader converts back. The document fields and the payload keep radians.
	out->addFloat("FieldOfView_Degrees", Fovy * RADIANS_TO_DEGREES);
	out->addEnum("AspectRatio", getAspectRatioIndex(), ASPECT_RATIO_NAMES);
	out->addFloat("NearPlane", ZNear);
	out->addFloat("FarPlane", ZFar);
	out->addBool("Active", Active);
}

void CVexelCameraSceneNode::deserializePlayerAttributes(io::IAttributes* in)
{
	CVexelNodeAttributes::readCommon(this, in);
	Target = in->getAttributeAsVector3d("Target");
	UpVector = in->getAttributeAsVector3d("UpVector");
	Fovy = in->getAttributeAsFloat("FieldOfView_Degrees") * DEGREES_TO_RADIANS;
	const s32 aspectIndex = in->getAttributeAsEnumeration("AspectRatio", ASPECT_RATIO_NAMES);
	// Every property write re-sends "AspectRatio" as this node wrote it. For a custom aspect (1.6) that
	// is "Auto", which must not switch the camera to the screen's aspect: only a changed value counts.
	if (aspectIndex != getAspectRatioIndex())
	{
		// Going from "16:9" (index 2) to "1:1" (index 6) clears the automatic flag and sets the
		// aspect to 1. An index outside the table changes nothing.
		if (aspectIndex == 0)
			AutoAspect = true;
		else if (aspectIndex > 0 && aspectIndex < ASPECT_RATIO_COUNT)
		{
			AutoAspect = false;
			Aspect = ASPECT_RATIO_VALUES[aspectIndex];
		}
	}
	// Assigned directly, without the setters, so that the projection is not rebuilt from a
	// half-read set of values.
	ZNear = in->getAttributeAsFloat("NearPlane");
	ZFar = in->getAttributeAsFloat("FarPlane");
	Active = in->getAttributeAsBool("Active");
	if (AutoAspect)
		applyAutomaticAspect();
	// Field of view, planes and a fixed aspect change the projection too, not only the automatic aspect.
	recalculateProjectionMatrix();
}

void CVexelCameraSceneNode::serializeFullAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	ISceneNode::serializeAttributes(out, options);
	out->addVector3d("Target", Target);
	out->addVector3d("UpVector", UpVector);
	out->addFloat("Fovy", Fovy);
	// A zero aspect is written as 4:3, so this set never carries 0 as a sign for automatic.
	out->addFloat("Aspect", core::equals(Aspect, 0.0f, TOLERANCE) ? DEFAULT_ASPECT : Aspect);
	out->addFloat("ZNear", ZNear);
	out->addFloat("ZFar", ZFar);
	out->addBool("Binding", TargetAndRotationAreBound);
}

void CVexelCameraSceneNode::deserializeFullAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	// Irrlicht's reader takes "Id" even when it is absent; the authoring set keeps the id then.
	const s32 id = ID;
	ISceneNode::deserializeAttributes(in, options);
	if (!in->existsAttribute("Id"))
		ID = id;
	Target = in->getAttributeAsVector3d("Target");
	UpVector = in->getAttributeAsVector3d("UpVector");
	Fovy = in->getAttributeAsFloat("Fovy");
	Aspect = in->getAttributeAsFloat("Aspect");
	ZNear = in->getAttributeAsFloat("ZNear");
	ZFar = in->getAttributeAsFloat("ZFar");
	TargetAndRotationAreBound = in->getAttributeAsBool("Binding");
	// The authoring tool writes the aspect it computed from its screen: a stock ratio is taken as automatic.
	for (s32 i = 1; i < ASPECT_RATIO_COUNT; ++i)
		if (core::equals(Aspect, ASPECT_RATIO_VALUES[i], TOLERANCE))
			AutoAspect = true;
	if (core::equals(Aspect, 0.0f, TOLERANCE))
		applyAutomaticAspect();
	// Projection first: recalculateViewArea() multiplies it with the view matrix, so the other
	// order would leave the planes one projection behind.
	recalculateProjectionMatrix();
	recalculateViewArea();
}

void CVexelCameraSceneNode::writeData(CVexelSerializer* writer) const
{
	// Must stay in step with readData(), field for field. The binding flag, the affector and the
	// icon size are not part of the record.
	writer->writeBox(Box);
	writer->writeVector3(Target);
	writer->writeVector3(UpVector);
	writer->writeFloat(Fovy);
	writer->writeFloat(AutoAspect ? 0.0f : Aspect);
	writer->writeFloat(ZNear);
	writer->writeFloat(ZFar);
	writer->writeBool(Active);
}

void CVexelCameraSceneNode::readData(CVexelDeserializer* reader)
{
	Box = reader->readBox();
	Target = reader->readVector3();
	UpVector = reader->readVector3();
	Fovy = reader->readFloat();
	Aspect = reader->readFloat();
	ZNear = reader->readFloat();
	ZFar = reader->readFloat();
	Active = reader->readBool();
	// Must be tested before applyAutomaticAspect() overwrites the 0 with the screen's ratio. That
	// call also rebuilds the projection, so the field of view and planes are read first.
	AutoAspect = fabsf(Aspect) <= TOLERANCE;
	if (AutoAspect)
		applyAutomaticAspect();
	recalculateProjectionMatrix();
	recalculateViewArea();
}

video::SMaterial& CVexelCameraSceneNode::getMaterial(u32)
{
	// Reset on every call and for every index, so changes made through an earlier reference do not
	// last.
	ScratchMaterial = video::SMaterial();
	return ScratchMaterial;
}

} // namespace prismora
