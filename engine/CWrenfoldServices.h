#ifndef PRISMORA_C_WRENFOLD_SERVICES_H
#define PRISMORA_C_WRENFOLD_SERVICES_H

#include <irrlicht.h>

namespace prismora
{

class CVexelDocument;
class IPMControlInterface;
class ISoundEngine;
class ITraceSink;

//! How actions and scripts find the document and the device without holding the player.
/** One per process: the constructor publishes it, the last destructor withdraws it. */
class CWrenfoldServices : public virtual irr::IReferenceCounted
{
public:
	//! Grabs both (either may be 0).
	CWrenfoldServices(irr::IrrlichtDevice* device, ISoundEngine* soundEngine);
	~CWrenfoldServices() override;

	//! The process's services object; 0 before start-up or after the end.
	static CWrenfoldServices* getInstance();

	//! The player's control interface (not grabbed: the player owns the services object).
	IPMControlInterface* getControlInterface() const { return ControlInterface; }
	void setControlInterface(IPMControlInterface* controlInterface) { ControlInterface = controlInterface; }
	//! The document (not grabbed: the player owns it).
	CVexelDocument* getDocument() const { return Document; }
	void setDocument(CVexelDocument* document) { Document = document; }
	//! Where what fired is reported (--trace; not grabbed: the player owns it); 0 while nothing traces.
	void setTraceSink(ITraceSink* sink) { TraceSink = sink; }
	//! The trace sink of the process's services object, or 0: the one check callers make before tracing.
	static ITraceSink* getTraceSink();
	irr::IrrlichtDevice* getDevice() const { return Device; }
	ISoundEngine* getSoundEngine() const { return SoundEngine; }

private:
	irr::IrrlichtDevice* Device;
	ISoundEngine* SoundEngine;
	IPMControlInterface* ControlInterface;
	CVexelDocument* Document;
	ITraceSink* TraceSink;
};

} // namespace prismora

#endif
