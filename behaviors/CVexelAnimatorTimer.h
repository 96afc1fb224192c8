#ifndef PRISMORA_C_VEXEL_ANIMATOR_TIMER_H
#define PRISMORA_C_VEXEL_ANIMATOR_TIMER_H

#include "behaviors/CVexelBehaviorFactory.h"
#include "behaviors/IVexelBehavior.h"

#include <irrlicht.h>

namespace prismora
{

class CPMActionHandler;

//! Runs its list every IntervalMS of real time (behavior 111), counted from its construction.
/** The next period starts at the frame that fired, so the period drifts by up to a frame each time. An
interval of 0 or less never fires. Does nothing in the editor. */
class CVexelAnimatorTimer : public irr::scene::ISceneNodeAnimator, public IVexelBehavior
{
public:
	//! Not grabbed; the period starts now, by the scene's real-time clock, or at the first frame when the
	//! scene has no clock yet.
	explicit CVexelAnimatorTimer(irr::scene::ISceneManager* manager);
	~CVexelAnimatorTimer() override;

	//! Creation row of the behavior factory: every 5000 ms, no list.
	static SVexelCreatedBehavior createBehavior(irr::scene::ISceneManager* manager,
		irr::gui::ICursorControl* cursorControl);

	irr::s32 getIntervalMS() const { return IntervalMS; }
	void setIntervalMS(irr::s32 interval) { IntervalMS = interval; }
	CPMActionHandler* getAction() const { return Action; }
	//! Takes the list (grabbed; the old one dropped); 0 removes it.
	void setAction(CPMActionHandler* list);
	//! Real time the current period started at.
	irr::u32 getLastFireTime() const { return LastFireTime; }

	// ISceneNodeAnimator
	void animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs) override;
	//! Interval and a clone of the list, for the new scene manager (this one when 0); its period starts
	//! at the cloning.
	irr::scene::ISceneNodeAnimator* createClone(irr::scene::ISceneNode* node,
		irr::scene::ISceneManager* newManager = 0) override;
	irr::scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
	{
		return static_cast<irr::scene::ESCENE_NODE_ANIMATOR_TYPE>(VEXEL_BEHAVIOR_TIMER);
	}
	void serializeAttributes(irr::io::IAttributes* out, irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::io::SAttributeReadWriteOptions* options = 0) override;

	// IVexelSerializationSupport
	void writeData(CVexelSerializer* writer) const override;
	//! A payload too short for the fixed fields keeps them; the list field is read as it stands.
	void readData(CVexelDeserializer* reader) override;

	// IVexelBehavior
	IPMAction* findActionByType(irr::s32 actionType) const override;

private:
	irr::scene::ISceneManager* SceneManager;
	irr::s32 IntervalMS;
	CPMActionHandler* Action;
	irr::u32 LastFireTime;
	//! False while LastFireTime came from no scene clock (a document being loaded has none yet): the
	//! first frame then starts the period, instead of comparing times of two different clocks.
	bool PeriodStarted;
};

} // namespace prismora

#endif
