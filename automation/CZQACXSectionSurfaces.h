#pragma once
// The suite's surfaces object for one chainage: created by class id, filled from a cross-section data object
// (the chainage, its neighbours and deflection, one record per model with its points) and handed the volume
// callback; the section wrapper (Surfaces) and the data wrapper (its items) both build it here.
#include "CZQACXSectionCalculator.h"
#include "com/Dispatch.h"
#include "db/AcDbObjectId.h"

namespace zqxsection {

// Creates the surfaces object, fills it for station from the data object dataId (only the empty record list
// when that does not open) and answers its IDispatch in *out. A surfaces class that cannot be created
// leaves *out null and answers S_OK.
HRESULT makeSurfaces(double station, AcDbObjectId dataId, CCrossVolumeCalculator* calculator, IDispatch** out);

// The callback handed to surfaces objects built for the section sectionId: an object that holds only the
// id's serial and lives as long as the module (one per id), so a call after the wrapper was released or the
// drawing closed opens by id and does nothing when the section is gone.
CCrossVolumeCalculator* sectionCalculator(AcDbObjectId sectionId);

// The section's calcVolumes: no document lock; the section, then its data object, opened without class
// check; r1, r2, the cut (r3) and the fill (r4) of getVolumes, left unwritten when either does not open.
void sectionCalcVolumes(AcDbObjectId sectionId, double station1, double station2, char existing, char proposed,
                        double& r1, double& r2, double& r3, double& r4);

// The callback handed to the surfaces objects of a data wrapper's items: like sectionCalculator, an object
// holding only the data object's id, so an item kept after its wrapper was released calls back soundly.
CCrossVolumeCalculator* dataCalculator(AcDbObjectId dataId);

// The data wrapper's calcVolumes: under the document lock, the data object opened with the class check;
// r1, r2, the cut (r3) and the fill (r4) of getVolumes, left unwritten when the lock or the open fails.
void dataCalcVolumes(AcDbObjectId dataId, double station1, double station2, char existing, char proposed, double& r1,
                     double& r2, double& r3, double& r4);

}  // namespace zqxsection
