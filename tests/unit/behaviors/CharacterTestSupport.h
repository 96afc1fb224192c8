#ifndef PRISMORA_TEST_CHARACTER_TEST_SUPPORT_H
#define PRISMORA_TEST_CHARACTER_TEST_SUPPORT_H

#include "behaviors/MovementTestSupport.h"

#include "document/CVexelSkinnedMesh.h"
#include "engine/CWorldTriangleSelector.h"
#include "nodes/CVexelAnimatedMeshSceneNode.h"
#include "nodes/CVexelCameraSceneNode.h"
#include "nodes/CVexelMeshSceneNode.h"

#include <irrlicht.h>

namespace prismora
{
namespace test
{

inline irr::SEvent keyEvent(irr::EKEY_CODE key, bool pressedDown, bool shift = false)
{
	irr::SEvent event;
	event.EventType = irr::EET_KEY_INPUT_EVENT;
	event.KeyInput.Key = key;
	event.KeyInput.PressedDown = pressedDown;
	event.KeyInput.Char = 0;
	event.KeyInput.Shift = shift;
	event.KeyInput.Control = false;
	return event;
}

//! A null-device scene with a world of box meshes, characters and cameras, for the walking behaviors.
class CCharacterFixture : public CMovementFixture
{
protected:
	void SetUp() override
	{
		CMovementFixture::SetUp();
		World = new CWorldTriangleSelector();
		Extension->setWorldSelector(World);
	}
	void TearDown() override
	{
		World->drop();
		CMovementFixture::TearDown();
	}

	//! A box-shaped mesh node of that size centred at centre; it joins the world when collidable.
	CVexelMeshSceneNode* addBox(const irr::core::vector3df& size, const irr::core::vector3df& centre,
		bool collidable = true)
	{
		irr::scene::IMesh* mesh = Manager->getGeometryCreator()->createCubeMesh(size);
		CVexelMeshSceneNode* node = new CVexelMeshSceneNode(mesh, Manager->getRootSceneNode(), Manager, -1, centre);
		mesh->drop();
		node->drop();
		node->updateAbsolutePosition();
		if (collidable)
		{
			irr::scene::ITriangleSelector* selector = Manager->createTriangleSelector(node->getMesh(), node);
			World->addTriangleSelector(selector, node);
			selector->drop();
		}
		return node;
	}
	//! A floor whose top face is at height 0.
	CVexelMeshSceneNode* addFloor() { return addBox(irr::core::vector3df(4000, 10, 4000), irr::core::vector3df(0, -5, 0)); }
	//! A wall across +Z whose face towards the origin is at z.
	CVexelMeshSceneNode* addWallAtZ(irr::f32 z)
	{
		return addBox(irr::core::vector3df(4000, 400, 10), irr::core::vector3df(0, 0, z + 5));
	}

	//! A skinned mesh of frames 0 to 100 with the ranges "Stand" (0–10, no speed of its own), "walk"
	//! (20–40 at 0.03 frames per millisecond), "RUN" (50–70 at 0.06) and "jump" (80–90 at 0.02). Its box is
	//! 20 units high, from y = 0 up.
	CVexelSkinnedMesh* createCharacterMesh()
	{
		irr::scene::ISkinnedMesh* inner = Manager->createSkinnedMesh();
		CVexelSkinnedMesh* mesh = new CVexelSkinnedMesh(inner);
		inner->drop();
		irr::scene::SSkinMeshBuffer* buffer = mesh->addMeshBuffer();
		const irr::video::SColor white(255, 255, 255, 255);
		buffer->Vertices_Standard.push_back(irr::video::S3DVertex(-5, 0, 0, 0, 0, -1, white, 0, 0));
		buffer->Vertices_Standard.push_back(irr::video::S3DVertex(5, 0, 0, 0, 0, -1, white, 1, 0));
		buffer->Vertices_Standard.push_back(irr::video::S3DVertex(0, 20, 0, 0, 0, -1, white, 0, 1));
		for (irr::u16 i : { 0, 2, 1 })
			buffer->Indices.push_back(i);
		buffer->recalculateBoundingBox();
		irr::scene::ISkinnedMesh::SJoint* root = mesh->addJoint(0);
		root->Name = "root";
		for (irr::f32 frame : { 0.f, 100.f })
		{
			irr::scene::ISkinnedMesh::SRotationKey* key = mesh->addRotationKey(root);
			key->frame = frame;
			key->rotation = irr::core::quaternion(0, 0, 0, 1);
		}
		for (irr::u32 v = 0; v < 3; ++v)
		{
			irr::scene::ISkinnedMesh::SWeight* weight = mesh->addWeight(root);
			weight->buffer_id = 0;
			weight->vertex_id = v;
			weight->strength = 1.0f;
		}
		mesh->finalize();
		struct SRange
		{
			const irr::c8* Name;
			irr::f32 First;
			irr::f32 Last;
			irr::f32 Speed;
		};
		const SRange ranges[] = { { "Stand", 0, 10, 0 }, { "walk", 20, 40, 0.03f }, { "RUN", 50, 70, 0.06f },
			{ "jump", 80, 90, 0.02f } };
		for (const SRange& r : ranges)
			mesh->getAnimationRange(mesh->addAnimationRange(r.Name, r.First, r.Last))->Speed = r.Speed;
		return mesh;
	}

	//! An animated character of that mesh under the root (which holds it).
	CVexelAnimatedMeshSceneNode* addCharacter(const irr::core::vector3df& position, irr::s32 id = -1)
	{
		CVexelSkinnedMesh* mesh = createCharacterMesh();
		CVexelAnimatedMeshSceneNode* node =
			new CVexelAnimatedMeshSceneNode(mesh, Manager->getRootSceneNode(), Manager, id, position);
		mesh->drop();
		node->drop();
		node->updateAbsolutePosition();
		return node;
	}

	//! A camera under the root (which holds it); made the active one when asked.
	CVexelCameraSceneNode* addCamera(const irr::core::vector3df& position, bool active = true)
	{
		CVexelCameraSceneNode* camera = new CVexelCameraSceneNode(Manager->getRootSceneNode(), Manager, -1, position);
		camera->drop();
		camera->updateAbsolutePosition();
		if (active)
			Manager->setActiveCamera(camera);
		return camera;
	}

	//! One frame of the animation pass for a node: its animators in order, then its absolute position.
	static void animate(irr::scene::ISceneNode* node, irr::u32 timeMs)
	{
		const irr::core::list<irr::scene::ISceneNodeAnimator*>& animators = node->getAnimators();
		// Copied: an animator may take itself off the node.
		irr::core::array<irr::scene::ISceneNodeAnimator*> copy;
		for (irr::core::list<irr::scene::ISceneNodeAnimator*>::ConstIterator it = animators.begin();
			 it != animators.end(); ++it)
			copy.push_back(*it);
		for (irr::u32 i = 0; i < copy.size(); ++i)
			copy[i]->animateNode(node, timeMs);
		node->updateAbsolutePosition();
	}

	CWorldTriangleSelector* World;
};

} // namespace test
} // namespace prismora

#endif
