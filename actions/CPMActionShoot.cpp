/*
 * Fires one shot per execute call. The shot's line comes from a chosen node, an attacking actor or
 * the active camera, is set to the weapon's range and is then cut where it meets the world. A
 * direct hit damages the nearest living actor on that line at once, while a bullet is a clone of a
 * template node that flies along it and carries the damage and the impact list with it. The actors
 * are collected once per shot and passed to the helpers. Shots and clones both draw on limits kept
 * by the scene manager extension, so a call may end without firing.
 */
#include "actions/CPMActionShoot.h"

#include "actions/CPMActionHandler.h"
#include "actions/PMActionTypes.h"
#include "actions/SPMTargetNodeReference.h"
#include "behaviors/CVexelAnimatorFlyStraight.h"
#include "behaviors/CVexelAnimatorGameAI.h"
#include "behaviors/CVexelAnimatorOnClick.h"
#include "document/CVexelDeserializer.h"
#include "document/CVexelSerializer.h"
#include "engine/CSceneManagerExtension.h"
#include "engine/CSceneNodeBounds.h"
#include "engine/CSceneNodeLookup.h"
#include "engine/CWrenfoldServices.h"
#include "nodes/CVexelNodeAttributes.h"

#include <cmath>
#include <cstdlib>

using namespace irr;

namespace prismora
{

namespace
{
// Bits of the flags value in the binary data, telling the reader which optional blocks follow. A
// shot with both blocks stores 1 | 2 = 3.
const s32 FLAG_SHOOT_FROM = 1;
const s32 FLAG_IMPACT_LIST = 2;
const c8* const IMPACT_PARAMETER = "BulletPositionImpact";
const c8* const bulletTypeNames[] = { "Directly hit, no bullet", "Use a scene node clone as bullet", 0 };
// Shared by the attribute writer and reader, which find each other's fields by these exact names.
const c8* const templateLabel = "Which SceneNode as Bullet";
const c8* const shootFromLabel = "Shoot from which SceneNode";
const c8* const impactLabel = "ActionOnImpact";
//! No world hit: farther than any range.
const f32 NO_WORLD_HIT = 1.0e12f;

CVexelAnimatorGameAI* findActor(scene::ISceneNode* node)
{
	return dynamic_cast<CVexelAnimatorGameAI*>(getAnimatorOfType(node, VEXEL_BEHAVIOR_GAME_AI));
}

// An id of -1 means "no node" and is not searched for, since nodes without an id of their own,
// such as fired bullets, carry -1 too.
scene::ISceneNode* findNode(scene::ISceneManager* sceneManager, s32 id)
{
	return id == -1 ? 0 : SPMTargetNodeReference(id, false).getReferencedNode(sceneManager);
}

// The point at the given length from start in the direction of end, however far away end is. From
// (0,0,0) towards (3,0,4) with length 10 it is (6,0,8). When both points coincide there is no
// direction and the result is start.
core::vector3df towards(const core::vector3df& start, const core::vector3df& end, f32 length)
{
	core::vector3df direction = end - start;
	direction.normalize();
	return start + direction * length;
}

//! An enumeration of two fixed literals and the referenced node's name, selected at index 2 when the node
//! exists and at unsetIndex otherwise.
void addNodeEnum(io::IAttributes* out, const c8* label, const c8* first, const c8* second, u32 unsetIndex,
	scene::ISceneNode* node)
{
	// Kept in a local, because literals points into this string until addEnum has run.
	const core::stringc name = node ? core::stringc(node->getName()) : core::stringc();
	const c8* literals[] = { first, second, name.c_str(), 0 };
	// Without a node the list ends after the two fixed literals, so no empty third choice is
	// offered.
	if (!node)
		literals[2] = 0;
	out->addEnum(label, node ? 2 : static_cast<s32>(unsetIndex), literals);
}

// The reference starts out with the current id, and just its NodeId is taken over afterwards; what
// it notes about using the current node is dropped.
s32 readNodeEnum(io::IAttributes* in, const c8* label, scene::ISceneManager* sceneManager, s32 current)
{
	SPMTargetNodeReference reference(current, false);
	reference.deserializeAttribute(in, label, sceneManager, PM_CURRENT_SHOOTER_LITERAL);
	return reference.NodeId;
}
} // namespace

CPMActionShoot::CPMActionShoot()
	: BulletType(EBT_DIRECT_HIT), Damage(10), BulletSpeed(0.1f), BulletTemplateId(-1), WeaponRange(1000.0f),
	  ShootFromId(-1), ShootToCameraTarget(false), ImpactList(0)
{
}

// The impact list is cloned and not shared, so each action owns its list and the destructor can
// drop it. The other two bases start fresh, as they are built with their default constructors.
CPMActionShoot::CPMActionShoot(const CPMActionShoot& other)
	: IPMAction(other), IPMShootDamageSupport(), IVexelWeapon(), BulletType(other.BulletType), Damage(other.Damage),
	  BulletSpeed(other.BulletSpeed), BulletTemplateId(other.BulletTemplateId), WeaponRange(other.WeaponRange),
	  ShootFromId(other.ShootFromId), ShootToCameraTarget(other.ShootToCameraTarget),
	  AdditionalShootRotation(other.AdditionalShootRotation), ImpactList(cloneNestedList(other.ImpactList))
{
}

CPMActionShoot::~CPMActionShoot()
{
	if (ImpactList)
		ImpactList->drop();
}

IPMAction* CPMActionShoot::create(ISoundEngine*, IrrlichtDevice*)
{
	return new CPMActionShoot();
}

s32 CPMActionShoot::getType() const
{
	return PM_ACTION_SHOOT;
}

// The new list is grabbed before the old one is dropped: if both are the same object, dropping
// first could destroy it. Passing 0 clears the list.
void CPMActionShoot::setImpactList(CPMActionHandler* list)
{
	if (list)
		list->grab();
	if (ImpactList)
		ImpactList->drop();
	ImpactList = list;
}

// Appends to the vector without clearing it. Without the extension it stays as it was, and an
// empty list means that the line is not cut by the world and no actor can be hit.
void CPMActionShoot::collectActors(scene::ISceneManager* sceneManager,
	std::vector<CSceneManagerExtension::SAnimatedNode>& actors)
{
	CSceneManagerExtension* extension = CSceneManagerExtension::get(sceneManager);
	if (!extension)
		return;
	// Many actors shooting in one frame share one walk of the scene; those removed since are left out.
	u32 walked = 0;
	const std::vector<CSceneManagerExtension::SAnimatedNode>& all =
		extension->getNodesWithAnimator(VEXEL_BEHAVIOR_GAME_AI, walked);
	const scene::ISceneNode* root = sceneManager->getRootSceneNode();
	for (size_t i = 0; i < all.size(); ++i)
	{
		const scene::ISceneNode* up = all[i].Node;
		// The climb stops at the root, which keeps the node, or runs out at 0 for a node that is
		// no longer attached to the scene.
		while (up && up != root)
			up = up->getParent();
		if (up)
			actors.push_back(all[i]);
	}
}

// The world geometry is taken from the first actor in the list, so with no actors, or none set on
// that one, end stays where it is. The caller passes a line that is already WeaponRange long.
void CPMActionShoot::clipByWorld(scene::ISceneManager* sceneManager,
	const std::vector<CSceneManagerExtension::SAnimatedNode>& actors, const core::vector3df& start,
	core::vector3df& end) const
{
	if (actors.empty())
		return;
	CVexelAnimatorGameAI* first = findActor(actors[0].Node);
	scene::ITriangleSelector* world = first ? first->getWorld() : 0;
	scene::ISceneCollisionManager* collision = sceneManager->getSceneCollisionManager();
	if (!world || !collision)
		return;
	core::vector3df point;
	core::triangle3df triangle;
	scene::ISceneNode* hitNode = 0;
	const f32 distance = collision->getCollisionPoint(core::line3df(start, end), world, point, triangle, hitNode)
		? start.getDistanceFrom(point)
		: NO_WORLD_HIT;
	// With a range of 1000 and a wall at 40, end moves to 40 from start. Without a hit the huge
	// stand-off distance makes the test fail for ordinary ranges and the line keeps its length.
	if (WeaponRange > distance)
		end = towards(start, end, distance);
}

// Returns the nearest living actor on the line and its distance from the line's start. The search
// starts with WeaponRange as the best distance, so a hit at exactly that range does not count, and
// distance comes back as WeaponRange when the result is 0. The excluded node keeps a shooter from
// hitting itself.
scene::ISceneNode* CPMActionShoot::findHitActor(scene::ISceneManager* sceneManager,
	const std::vector<CSceneManagerExtension::SAnimatedNode>& actors, scene::ISceneNode* exclude,
	const core::line3df& line, f32& distance) const
{
	// The click trigger's ray test, on its triangle path, without occlusion (the line is clipped already).
	CVexelAnimatorOnClick* probe = new CVexelAnimatorOnClick(sceneManager);
	scene::ISceneNode* hit = 0;
	f32 best = WeaponRange;
	for (size_t i = 0; i < actors.size(); ++i)
	{
		scene::ISceneNode* actor = actors[i].Node;
		const CVexelAnimatorGameAI* behavior = dynamic_cast<const CVexelAnimatorGameAI*>(actors[i].Animator);
		if (actor == exclude || !behavior || !behavior->isAlive())
			continue;
		f32 d = 0.0f;
		// The list is the frame's: the behavior may have left its node since.
		if (probe->testRay(actor, line, false, &d) && d < best && findActor(actor) == behavior)
		{
			best = d;
			hit = actor;
		}
	}
	probe->drop();
	distance = best;
	return hit;
}

void CPMActionShoot::execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager)
{
	if (!currentNode || !sceneManager)
		return;
	// Every shot looks at every actor: a crowd all shooting in one frame costs the square of its size, so
	// shots share the frame's allowance with the actors' searches, and those past it are not fired.
	CSceneManagerExtension* extension = CSceneManagerExtension::get(sceneManager);
	u32 walked = 0;
	// Each shot asks for as much of the allowance as there are actors, so with 60 actors it asks
	// for 60. Without the extension there is no limit.
	if (extension && !extension->allowSearch(static_cast<u32>(
						 extension->getNodesWithAnimator(VEXEL_BEHAVIOR_GAME_AI, walked).size())))
	{
		CWrenfoldServices* services = CWrenfoldServices::getInstance();
		IrrlichtDevice* device = services ? services->getDevice() : 0;
		// Just the refusal that brings the count to 1 is logged, which keeps a crowd from flooding
		// the log.
		if (extension->countRefusedShot() == 1 && device && device->getLogger())
			device->getLogger()->log("Not firing more shots this frame: too many actors shoot at once",
				ELL_WARNING);
		return;
	}
	std::vector<CSceneManagerExtension::SAnimatedNode> actors;
	collectActors(sceneManager, actors);

	scene::ISceneNode* shooter = 0;
	core::vector3df start;
	core::vector3df end;
	scene::ISceneNode* from = findNode(sceneManager, ShootFromId);
	const CVexelAnimatorGameAI* currentActor = findActor(currentNode);
	// The sources are tried in order: the node named by ShootFromId, the current node if it is an
	// attacking actor, then the active camera. An id that is set but finds no node skips the actor
	// and goes to the camera. In all three cases end gives no more than a direction, as its
	// distance is replaced below.
	if (from)
	{
		shooter = from;
		// The middle of the bounding box is used and not the node's position, which may lie at its
		// feet or outside the mesh.
		start = CSceneNodeBounds::getTransformedBox(from).getCenter();
		scene::ICameraSceneNode* camera = sceneManager->getActiveCamera();
		if (ShootToCameraTarget && camera)
		{
			// Aim at what the camera looks at: its line, cut by the world and the first actor on it.
			const core::vector3df eye = camera->getAbsolutePosition();
			core::vector3df aim = towards(eye, camera->getTarget(), WeaponRange);
			// The view line is cut first by the world and then by the first actor, so that the
			// shot is aimed at what is visible under the camera's target. The node that shoots is
			// excluded, as it may stand between the camera and that point.
			clipByWorld(sceneManager, actors, eye, aim);
			f32 distance = 0.0f;
			if (findHitActor(sceneManager, actors, from, core::line3df(eye, aim), distance))
				aim = towards(eye, aim, distance);
			end = aim;
		}
		else
		{
			core::matrix4 additional;
			additional.setRotationDegrees(AdditionalShootRotation);
			// The shot leaves along the node's local X axis, turned first by the additional
			// rotation and then by the node's own transformation. rotateVect ignores translation,
			// and any scale left in the result is removed when towards normalizes the direction.
			core::vector3df direction(1.0f, 0.0f, 0.0f);
			(from->getAbsoluteTransformation() * additional).rotateVect(direction);
			end = start + direction;
		}
	}
	else if (ShootFromId == -1 && currentActor && currentActor->isAttacking())
	{
		shooter = currentNode;
		start = currentActor->getShotStart();
		end = currentActor->getShotEnd();
	}
	else
	{
		scene::ICameraSceneNode* camera = sceneManager->getActiveCamera();
		if (!camera)
			return;
		shooter = camera;
		start = camera->getAbsolutePosition();
		end = camera->getTarget();
	}

	// Brings the line to full range before the world cuts it. The order matters: clipping an end
	// point that is still close to start would miss walls behind it.
	end = towards(start, end, WeaponRange);
	clipByWorld(sceneManager, actors, start, end);

	if (BulletType == EBT_CLONE)
	{
		fireBullet(sceneManager, shooter, start, end);
		return;
	}
	// The type is stored as a plain int and can hold other values when read from data; for those
	// nothing is fired.
	if (BulletType != EBT_DIRECT_HIT)
		return;
	f32 distance = 0.0f;
	scene::ISceneNode* hit = findHitActor(sceneManager, actors, shooter, core::line3df(start, end), distance);
	if (!hit)
		return;
	const core::vector3df impact = towards(start, end, distance);
	io::IAttributes* parameters = sceneManager->getParameters();
	// The impact point is stored in the scene's parameters before the damage is applied, so that
	// actions run by the hit can already read it.
	if (parameters->existsAttribute(IMPACT_PARAMETER))
		parameters->setAttribute(IMPACT_PARAMETER, impact);
	else
		parameters->addVector3d(IMPACT_PARAMETER, impact);
	// Cannot be 0 here, because findHitActor returns a node only after finding its behavior on it.
	CVexelAnimatorGameAI* behavior = findActor(hit);
	// The hit and die lists may delete the actor or the shooter.
	hit->grab();
	behavior->grab();
	behavior->applyDamage(Damage, hit, shooter);
	behavior->drop();
	hit->drop();
}

// Clones the template under the scene's root and gives the clone an animator that flies it from
// start to end. No damage is dealt here: shooter, damage and impact list are handed to the
// animator. Without a template, or with no clone allowance left, no bullet appears.
void CPMActionShoot::fireBullet(scene::ISceneManager* sceneManager, scene::ISceneNode* shooter,
	const core::vector3df& start, const core::vector3df& end) const
{
	scene::ISceneNode* bulletTemplate = findNode(sceneManager, BulletTemplateId);
	if (!bulletTemplate)
		return;
	// Bullets are clones too: a crowd firing large templates stops where the clone action stops.
	CSceneManagerExtension* extension = CSceneManagerExtension::get(sceneManager);
	if (extension)
	{
		std::vector<scene::ISceneNode*> subtree;
		CSceneNodeLookup::collectSubtree(bulletTemplate, subtree);
		// The template's whole subtree is counted, since clone() copies the children as well.
		if (!extension->allowClonedNodes(static_cast<u32>(subtree.size())))
			return;
	}
	scene::ISceneNode* bullet = bulletTemplate->clone(sceneManager->getRootSceneNode(), sceneManager);
	if (!bullet)
		return;
	if (extension)
		extension->addClonedNodes(bullet);
	bullet->setPosition(start);
	bullet->updateAbsolutePosition();
	// A clone takes over the template's state, and a template is often hidden in the scene. Id and
	// name are cleared so that a lookup for the template does not find a bullet.
	bullet->setVisible(true);
	bullet->setID(-1);
	bullet->setName("");
	// getHorizontalAngle gives the rotation that turns the Z axis towards the target, so a bullet
	// model has to face along +Z.
	bullet->setRotation((end - start).getHorizontalAngle());
	// A speed of about 0 would make the way endless.
	const f32 speed = std::fabs(BulletSpeed) <= 0.000001f || !std::isfinite(BulletSpeed) ? 1.0f : BulletSpeed;
	// Speed is in units per millisecond: a way of 500 at speed 0.5 takes 1000. A negative speed or
	// an undefined result gives 0, and times from 4.0e9 up are held at 4000000000, which still
	// fits into a u32.
	const f64 time = static_cast<f64>(start.getDistanceFrom(end)) / speed;
	const u32 timeForWay = !(time > 0.0) ? 0u : time >= 4.0e9 ? 4000000000u : static_cast<u32>(time);
	const u32 now = extension ? extension->getTime() : 0;
	CVexelAnimatorFlyStraight* fly =
		new CVexelAnimatorFlyStraight(start, end, timeForWay, false, now, true, false, true, sceneManager);
	fly->setBulletMode(shooter, Damage);
	fly->setActionOnArrival(ImpactList);
	// The node holds its own reference to the animator, so the one from new is given back.
	bullet->addAnimator(fly);
	fly->drop();
}

void CPMActionShoot::serializeAttributes(io::IAttributes* out, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	// Fields that have no effect with the current settings are left out unless every field is
	// asked for: bullet fields for a direct hit, aiming fields without a node to shoot from.
	const bool clone = BulletType == EBT_CLONE;
	// The node to shoot from is looked up in the scene: what it offers must not depend on that.
	const bool every = CVexelNodeAttributes::showsEveryField(options);
	out->addEnum("Bullet", clone ? bulletTypeNames[1] : bulletTypeNames[0], bulletTypeNames);
	out->addInt("Damage", Damage);
	if (clone || every)
	{
		out->addFloat("BulletSpeed", BulletSpeed);
		addNodeEnum(out, templateLabel, "", "<select>", 0, findNode(sceneManager, BulletTemplateId));
	}
	out->addFloat("WeaponRange", WeaponRange);
	scene::ISceneNode* from = findNode(sceneManager, ShootFromId);
	addNodeEnum(out, shootFromLabel, "<select>", PM_CURRENT_SHOOTER_LITERAL, 1, from);
	if (from || every)
	{
		out->addBool("Shoot to camera target", ShootToCameraTarget);
		if (!ShootToCameraTarget || every)
			out->addVector3d("Additional Shoot Rotation", AdditionalShootRotation);
	}
	if (clone || every)
		serializeNestedList(out, impactLabel, ImpactList, options);
	// The payload fields the set above does not carry as stored.
	if (CVexelNodeAttributes::wantsDocumentFields(options))
	{
		// The fields above lose some values. A BulletType of 7 is shown as a direct hit, and a
		// template id of 42 whose node is not in the scene is shown as unset. The raw numbers
		// written here keep both.
		out->addInt("Stored BulletType", BulletType);
		out->addFloat("Stored BulletSpeed", BulletSpeed);
		out->addInt("Stored BulletTemplateId", BulletTemplateId);
		out->addInt("Stored ShootFromId", ShootFromId);
		out->addBool("Stored ShootToCameraTarget", ShootToCameraTarget);
		out->addVector3d("Stored AdditionalShootRotation", AdditionalShootRotation);
		// A list a direct-hit shot keeps is written too.
		if (BulletType != EBT_CLONE && !every)
			serializeNestedList(out, impactLabel, ImpactList, options);
	}
}

void CPMActionShoot::deserializeAttributes(io::IAttributes* in, scene::ISceneManager* sceneManager,
	io::SAttributeReadWriteOptions* options)
{
	if (CVexelNodeAttributes::isDocumentMode(options))
	{
		// The usual set, then the payload fields as stored.
		io::SAttributeReadWriteOptions plain = CVexelNodeAttributes::withoutDocumentFields(options);
		// Runs this same method again with options that no longer ask for document fields, which
		// leads it into the plain part below. The stored fields are read afterwards because they
		// must win over the ids and the type derived from the display texts.
		CPMActionShoot::deserializeAttributes(in, sceneManager, &plain);
		if (in && CVexelNodeAttributes::wantsDocumentFields(options))
		{
			if (in->existsAttribute("Stored BulletType"))
				BulletType = in->getAttributeAsInt("Stored BulletType");
			if (in->existsAttribute("Stored BulletSpeed"))
				BulletSpeed = in->getAttributeAsFloat("Stored BulletSpeed");
			if (in->existsAttribute("Stored BulletTemplateId"))
				BulletTemplateId = in->getAttributeAsInt("Stored BulletTemplateId");
			if (in->existsAttribute("Stored ShootFromId"))
				ShootFromId = in->getAttributeAsInt("Stored ShootFromId");
			if (in->existsAttribute("Stored ShootToCameraTarget"))
				ShootToCameraTarget = in->getAttributeAsBool("Stored ShootToCameraTarget");
			if (in->existsAttribute("Stored AdditionalShootRotation"))
				AdditionalShootRotation = in->getAttributeAsVector3d("Stored AdditionalShootRotation");
		}
		return;
	}
	if (!in)
		return;
	// Compared by text, so any value other than the clone entry becomes a direct hit.
	if (in->existsAttribute("Bullet"))
		BulletType = core::stringc(in->getAttributeAsEnumeration("Bullet")) == bulletTypeNames[1] ? EBT_CLONE : EBT_DIRECT_HIT;
	if (in->existsAttribute("Damage"))
		Damage = in->getAttributeAsInt("Damage");
	// Here and below, a missing field or a number that is not finite leaves the current value in
	// place.
	if (in->existsAttribute("BulletSpeed") && std::isfinite(in->getAttributeAsFloat("BulletSpeed")))
		BulletSpeed = in->getAttributeAsFloat("BulletSpeed");
	BulletTemplateId = readNodeEnum(in, templateLabel, sceneManager, BulletTemplateId);
	if (in->existsAttribute("WeaponRange") && std::isfinite(in->getAttributeAsFloat("WeaponRange")))
		WeaponRange = in->getAttributeAsFloat("WeaponRange");
	ShootFromId = readNodeEnum(in, shootFromLabel, sceneManager, ShootFromId);
	if (in->existsAttribute("Shoot to camera target"))
		ShootToCameraTarget = in->getAttributeAsBool("Shoot to camera target");
	if (in->existsAttribute("Additional Shoot Rotation"))
	{
		const core::vector3df rotation = in->getAttributeAsVector3d("Additional Shoot Rotation");
		if (std::isfinite(rotation.X) && std::isfinite(rotation.Y) && std::isfinite(rotation.Z))
			AdditionalShootRotation = rotation;
	}
	deserializeNestedList(in, impactLabel, ImpactList);
}

void CPMActionShoot::writeData(CVexelSerializer* writer) const
{
	writer->writeInt(BulletType);
	writer->writeInt(Damage);
	writer->writeFloat(BulletSpeed);
	writer->writeInt(BulletTemplateId);
	writer->writeFloat(WeaponRange);
	s32 flags = 0;
	if (ShootFromId != -1)
		flags |= FLAG_SHOOT_FROM;
	if (ImpactList)
		flags |= FLAG_IMPACT_LIST;
	writer->writeInt(flags);
	// The camera switch and the extra rotation go out only together with a node to shoot from. For
	// a shot with ShootFromId at -1 they are not saved, even if they were set.
	if (flags & FLAG_SHOOT_FROM)
	{
		writer->writeInt(ShootFromId);
		writer->writeBool(ShootToCameraTarget);
		writer->writeVector3(AdditionalShootRotation);
	}
	if (flags & FLAG_IMPACT_LIST)
		writeNestedList(writer, ImpactList);
}

void CPMActionShoot::readData(CVexelDeserializer* reader)
{
	BulletType = reader->readInt();
	Damage = reader->readInt();
	// Floats that are not finite are read past and not taken: they would put bullets and impacts nowhere.
	const f32 speed = reader->readFloat();
	if (std::isfinite(speed))
		BulletSpeed = speed;
	BulletTemplateId = reader->readInt();
	const f32 range = reader->readFloat();
	if (std::isfinite(range))
		WeaponRange = range;
	const s32 flags = reader->readInt();
	// A block whose bit is not set takes up no space in the data, and the members it would fill
	// keep their present values. The blocks must be read in the order in which writeData writes
	// them.
	if (flags & FLAG_SHOOT_FROM)
	{
		ShootFromId = reader->readInt();
		ShootToCameraTarget = reader->readBool();
		const core::vector3df rotation = reader->readVector3();
		if (std::isfinite(rotation.X) && std::isfinite(rotation.Y) && std::isfinite(rotation.Z))
			AdditionalShootRotation = rotation;
	}
	if (flags & FLAG_IMPACT_LIST)
		readNestedList(reader, ImpactList);
}

} // namespace prismora
