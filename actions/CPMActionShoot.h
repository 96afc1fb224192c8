#ifndef PRISMORA_C_PM_ACTION_SHOOT_H
#define PRISMORA_C_PM_ACTION_SHOOT_H

#include "actions/IPMAction.h"
#include "actions/IPMShootDamageSupport.h"
#include "behaviors/IVexelWeapon.h"
#include "engine/CSceneManagerExtension.h"

#include <vector>

namespace prismora
{

class CPMActionHandler;
class ISoundEngine;

//! Fires one shot along a line (action 13): a direct hit on the nearest living game actor on it, or a
//! bullet, a clone of a template node that flies the line and damages the first actor it touches.
/** The line starts at the shoot-from node (aimed along its facing, or at what the active camera looks
at), at an attacking game actor (from its box centre through its target's), or at the active camera. It
reaches the weapon range and stops at the world geometry of the scene's first actor. The impact point of
a direct hit goes to the scene parameter "BulletPositionImpact"; bullets set it when they hit. */
class CPMActionShoot : public IPMAction, public IPMShootDamageSupport, public IVexelWeapon
{
public:
	enum E_BULLET_TYPE
	{
		EBT_DIRECT_HIT = 0,
		EBT_CLONE = 1
	};

	CPMActionShoot();
	CPMActionShoot(const CPMActionShoot& other);
	~CPMActionShoot() override;

	//! Creation row of the action table.
	static IPMAction* create(ISoundEngine* soundEngine, irr::IrrlichtDevice* device);

	irr::s32 getType() const override;
	IPMAction* clone() const override { return new CPMActionShoot(*this); }
	void execute(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager* sceneManager) override;
	void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) override;
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

	// IPMShootDamageSupport
	irr::s32 getDamage() const override { return Damage; }
	void setDamage(irr::s32 damage) override { Damage = damage; }
	// IVexelWeapon
	irr::f32 getWeaponRange() const override { return WeaponRange; }

	//! The impact list run by bullets (not grabbed for the caller), or 0.
	CPMActionHandler* getImpactList() const { return ImpactList; }
	//! Grabs the list (the old one dropped); 0 removes it.
	void setImpactList(CPMActionHandler* list);

	irr::s32 BulletType;
	irr::s32 Damage;
	//! Units per millisecond; about 0 flies at 1.
	irr::f32 BulletSpeed;
	irr::s32 BulletTemplateId;
	irr::f32 WeaponRange;
	irr::s32 ShootFromId;
	bool ShootToCameraTarget;
	irr::core::vector3df AdditionalShootRotation;

private:
	//! Every node with a game actor behavior, depth first from the root.
	static void collectActors(irr::scene::ISceneManager* sceneManager,
		std::vector<CSceneManagerExtension::SAnimatedNode>& actors);
	//! Shortens the segment to where it first meets the world of the first actor.
	void clipByWorld(irr::scene::ISceneManager* sceneManager,
		const std::vector<CSceneManagerExtension::SAnimatedNode>& actors, const irr::core::vector3df& start,
		irr::core::vector3df& end) const;
	//! The nearest living actor (not exclude) the segment hits nearer than the weapon range; 0 if none.
	irr::scene::ISceneNode* findHitActor(irr::scene::ISceneManager* sceneManager,
		const std::vector<CSceneManagerExtension::SAnimatedNode>& actors, irr::scene::ISceneNode* exclude,
		const irr::core::line3df& line, irr::f32& distance) const;
	void fireBullet(irr::scene::ISceneManager* sceneManager, irr::scene::ISceneNode* shooter,
		const irr::core::vector3df& start, const irr::core::vector3df& end) const;

	CPMActionHandler* ImpactList;
};

} // namespace prismora

#endif
