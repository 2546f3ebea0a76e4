#pragma once
// The volume callback an outside surfaces object holds: it asks the wrapper that built it for the cut and
// fill between two chainages. The object reads the fields after the table pointer as its own; this
// system sets them to 0 and writes them nowhere else.

class CCrossVolumeCalculator {
 public:
  virtual void calcVolumes(double station1, double station2, char existing, char proposed, double& r1,
                           double& r2, double& r3, double& r4) = 0;

 protected:
  CCrossVolumeCalculator() = default;
  ~CCrossVolumeCalculator() = default;

 private:
  double stations_[2] = {0.0, 0.0};
  char prefixes_[2] = {0, 0};
  double results_[4] = {0.0, 0.0, 0.0, 0.0};
};
