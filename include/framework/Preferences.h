#pragma once
// The user's geometry preferences: one process-wide record, kept in the current user's registry under
// "Software\Quarvane\zqaccust". Entities read the fields at the moment of use, so a change takes effect at once.
struct preferences {
  double nullLevel;          // "TELKNULLLEVEL": level at which null (-999) and plan-only (-998) points are drawn
  double arcAngle;           // "TELKARCANGLE": arc-angle setting of the true-geometry fitting
  double arcCentrePercent;   // "TELKARCCENTREPERCENT": arc-centre tolerance of the fitting
  double straightTolerance;  // "TELKSTRAIGHTTOL": straight tolerance of the fitting
  int geomSnap;              // "TELKGEOMSNAP": snaps and queries use the true geometry
  int geomExplode;           // "TELKGEOMEXPLODE": explode produces the true geometry
  int snap2d;                // "TELK2DSNAP": snapping in two dimensions
};

extern preferences geompreferences;

preferences* getGeompreferences();
// Fills the record from the registry; with no key at all, sets the defaults and creates the key.
void loadPreferences();
// Writes the record to the registry; a key that cannot be created is left alone.
void savePreferences();

#define PREFERENCES_KEY "Software\\Quarvane\\zqaccust"
