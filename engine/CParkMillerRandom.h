#ifndef PRISMORA_C_PARK_MILLER_RANDOM_H
#define PRISMORA_C_PARK_MILLER_RANDOM_H

#include <irrlicht.h>

namespace prismora
{

//! Animator type id of the per-scene generator record on a root node; apart from every other id.
const irr::scene::ESCENE_NODE_ANIMATOR_TYPE PRISMORA_SCENE_RANDOM_TYPE =
	static_cast<irr::scene::ESCENE_NODE_ANIMATOR_TYPE>(0x706d7267);

//! Multiplicative congruential generator of the Park–Miller kind: state = state × 40692 mod 2147483399.
/** Gives non-negative 31-bit integers (1 to 2147483398). The sequence depends only on the seed, so a
scene replayed with the same seed and the same frame times gives the same results. There is no global
instance: each user holds one (see getSceneRandom for the one the nodes of a scene share). */
class CParkMillerRandom : public virtual irr::IReferenceCounted
{
public:
	static constexpr irr::s32 MULTIPLIER = 40692;
	static constexpr irr::s32 MODULUS = 2147483399;
	static constexpr irr::s32 DEFAULT_SEED = 0x2545F491;

	explicit CParkMillerRandom(irr::s32 seed = DEFAULT_SEED);

	//! Restarts the sequence. A seed is taken modulo MODULUS (negative ones too); one that comes to 0,
	//! which would give 0 forever, starts from DEFAULT_SEED instead.
	void setSeed(irr::s32 seed);
	//! The current state: setSeed(getState()) continues the sequence from here.
	irr::s32 getState() const { return State; }

	//! Next value of the sequence, in 1 .. MODULUS − 1.
	irr::s32 next();
	//! next() mod n, in 0 .. n − 1; 0 without consuming a value when n is 0.
	irr::u32 nextBelow(irr::u32 n);
	//! low + next() mod (high − low) for low < high; low (consuming nothing) otherwise.
	irr::s32 nextInRange(irr::s32 low, irr::s32 high);
	//! next() scaled into [0, 1].
	irr::f32 nextUnit();

	//! The generator the nodes of a scene manager share, created with DEFAULT_SEED on first use. It
	//! rides on the root node as an animator record, so it lives exactly as long as the scene manager
	//! and a scene loaded anew starts a new sequence. 0 for a null scene manager. Not grabbed.
	static CParkMillerRandom* getSceneRandom(irr::scene::ISceneManager* sceneManager);
	//! The scene's generator if one exists, never creating it.
	static CParkMillerRandom* findSceneRandom(const irr::scene::ISceneManager* sceneManager);

private:
	irr::s32 State;
};

} // namespace prismora

#endif
