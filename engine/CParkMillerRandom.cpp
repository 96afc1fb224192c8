#include "engine/CParkMillerRandom.h"

using namespace irr;

namespace prismora
{

namespace
{

//! Holds a scene's generator on its root node; does nothing each frame.
class CSceneRandomRecord : public scene::ISceneNodeAnimator
{
public:
	CSceneRandomRecord() : Random(new CParkMillerRandom()) {}
	~CSceneRandomRecord() override { Random->drop(); }

	CParkMillerRandom* getRandom() const { return Random; }

	void animateNode(scene::ISceneNode* node, u32 timeMs) override {}
	//! A copied root starts no second sequence: its scene makes its own on first use.
	scene::ISceneNodeAnimator* createClone(scene::ISceneNode* node, scene::ISceneManager* newManager = 0) override
	{
		return 0;
	}
	scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override { return PRISMORA_SCENE_RANDOM_TYPE; }

private:
	CParkMillerRandom* Random;
};

} // namespace

CParkMillerRandom::CParkMillerRandom(s32 seed) : State(DEFAULT_SEED)
{
	setSeed(seed);
}

void CParkMillerRandom::setSeed(s32 seed)
{
	s64 state = static_cast<s64>(seed) % MODULUS;
	if (state < 0)
		state += MODULUS;
	State = state == 0 ? DEFAULT_SEED : static_cast<s32>(state);
}

s32 CParkMillerRandom::next()
{
	// The product stays below 2^47, so 64-bit arithmetic is exact; the state never reaches 0.
	State = static_cast<s32>((static_cast<s64>(State) * MULTIPLIER) % MODULUS);
	return State;
}

u32 CParkMillerRandom::nextBelow(u32 n)
{
	if (n == 0)
		return 0;
	return static_cast<u32>(next()) % n;
}

s32 CParkMillerRandom::nextInRange(s32 low, s32 high)
{
	if (low >= high)
		return low;
	const s64 span = static_cast<s64>(high) - low; // up to 2^32 − 1, more than a u32 modulus can miss
	return static_cast<s32>(low + static_cast<s64>(next()) % span);
}

f32 CParkMillerRandom::nextUnit()
{
	return static_cast<f32>(static_cast<f64>(next()) / (MODULUS - 1));
}

CParkMillerRandom* CParkMillerRandom::findSceneRandom(const scene::ISceneManager* sceneManager)
{
	if (!sceneManager)
		return 0;
	scene::ISceneNode* root = const_cast<scene::ISceneManager*>(sceneManager)->getRootSceneNode();
	if (!root)
		return 0;
	const core::list<scene::ISceneNodeAnimator*>& animators = root->getAnimators();
	for (core::list<scene::ISceneNodeAnimator*>::ConstIterator it = animators.begin(); it != animators.end(); ++it)
		if ((*it)->getType() == PRISMORA_SCENE_RANDOM_TYPE)
			return static_cast<CSceneRandomRecord*>(*it)->getRandom();
	return 0;
}

CParkMillerRandom* CParkMillerRandom::getSceneRandom(scene::ISceneManager* sceneManager)
{
	if (CParkMillerRandom* existing = findSceneRandom(sceneManager))
		return existing;
	if (!sceneManager || !sceneManager->getRootSceneNode())
		return 0;
	CSceneRandomRecord* record = new CSceneRandomRecord();
	sceneManager->getRootSceneNode()->addAnimator(record);
	record->drop();
	return record->getRandom();
}

} // namespace prismora
