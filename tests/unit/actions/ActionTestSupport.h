#ifndef PRISMORA_TEST_ACTION_TEST_SUPPORT_H
#define PRISMORA_TEST_ACTION_TEST_SUPPORT_H

#include "actions/CPMActionHandler.h"
#include "actions/IPMAction.h"
#include "sound/ISoundEngine.h"

#include <irrlicht.h>

#include <functional>
#include <string>
#include <vector>

namespace prismora
{

class CVexelDeserializer;
class CVexelSerializer;

namespace test
{

//! Type ids of the test actions; far from the document's ids.
enum E_TEST_ACTION_TYPE
{
	TEST_ACTION_VALUE = 1000,
	TEST_ACTION_NESTING = 1001,
	TEST_ACTION_CONTEXT = 1002
};

//! One execute call as a test action saw it.
struct SActionRun
{
	irr::s32 Value;
	irr::scene::ISceneNode* Node;
	irr::scene::ISceneManager* Manager;
};

//! An action whose payload is one s32; it logs its runs and may run a hook.
class CTestValueAction : public IPMAction
{
public:
	explicit CTestValueAction(irr::s32 value = 0, std::vector<SActionRun>* log = 0, irr::s32 type = TEST_ACTION_VALUE)
		: Value(value), Type(type), Log(log)
	{
	}

	irr::s32 getType() const override { return Type; }
	IPMAction* clone() const override { return new CTestValueAction(*this); }
	void execute(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager* sceneManager) override;
	void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) override;
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

	irr::s32 Value;
	irr::s32 Type;
	std::vector<SActionRun>* Log;
	//! Runs after the log entry, with the action and the execute arguments.
	std::function<void(CTestValueAction&, irr::scene::ISceneNode*, irr::scene::ISceneManager*)> OnExecute;
};

//! An action that nests a list, like If: payload s32 value, then a nested list field.
class CTestNestingAction : public IPMAction
{
public:
	explicit CTestNestingAction(irr::s32 value = 0) : Value(value), List(0) {}
	CTestNestingAction(const CTestNestingAction& other) : IPMAction(other), Value(other.Value), List(cloneNestedList(other.List)) {}
	~CTestNestingAction() override;

	irr::s32 getType() const override { return TEST_ACTION_NESTING; }
	IPMAction* clone() const override { return new CTestNestingAction(*this); }
	void execute(irr::scene::ISceneNode* currentNode, irr::scene::ISceneManager* sceneManager) override;
	void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) const override;
	void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
		irr::io::SAttributeReadWriteOptions* options = 0) override;
	void writeData(CVexelSerializer* writer) const override;
	void readData(CVexelDeserializer* reader) override;

	//! Takes over a list (grabbed); 0 clears.
	void setList(CPMActionHandler* list);

	irr::s32 Value;
	CPMActionHandler* List;
};

//! An action without payload that remembers what it was created with.
class CTestContextAction : public IPMAction
{
public:
	CTestContextAction(ISoundEngine* soundEngine, irr::IrrlichtDevice* device) : SoundEngine(soundEngine), Device(device) {}

	irr::s32 getType() const override { return TEST_ACTION_CONTEXT; }
	IPMAction* clone() const override { return new CTestContextAction(*this); }
	void execute(irr::scene::ISceneNode*, irr::scene::ISceneManager*) override {}
	void serializeAttributes(irr::io::IAttributes*, irr::scene::ISceneManager*,
		irr::io::SAttributeReadWriteOptions* = 0) const override
	{
	}
	void deserializeAttributes(irr::io::IAttributes*, irr::scene::ISceneManager*,
		irr::io::SAttributeReadWriteOptions* = 0) override
	{
	}
	void writeData(CVexelSerializer*) const override {}
	void readData(CVexelDeserializer*) override {}

	ISoundEngine* SoundEngine;
	irr::IrrlichtDevice* Device;
};

//! Creation function that makes the test actions (and a value action for type 0) and falls back to the
//! built-in table.
IPMAction* createTestAction(irr::s32 type, ISoundEngine* soundEngine, irr::IrrlichtDevice* device);

//! A sound engine that plays nothing; only its reference count matters.
class CSilentSoundEngine : public ISoundEngine
{
public:
	bool addSoundSourceFromMemory(const irr::c8*, const void*, irr::u32) override { return false; }
	bool hasSoundSource(const irr::c8*) const override { return false; }
	irr::u32 getSoundSourceCount() const override { return 0; }
	const irr::c8* getSoundSourceName(irr::u32) const override { return 0; }
	ISound* play2D(const irr::c8*, bool, bool, bool) override { return 0; }
	ISound* play3D(const irr::c8*, const irr::core::vector3df&, bool, bool, bool) override { return 0; }
	void stopAllSounds() override {}
	void setListenerPosition(const irr::core::vector3df&, const irr::core::vector3df&, const irr::core::vector3df&,
		const irr::core::vector3df&) override
	{
	}
};

//! The bytes of a list record (chunk 29) as the list writes it.
std::vector<irr::u8> listRecordBytes(const IPMActionHandler* list);

//! The values of a list's value and nesting actions in order, nested lists in brackets, e.g. "1,2[3],4".
std::string describe(const IPMActionHandler* list);

} // namespace test
} // namespace prismora

#endif
