// A module without DllMain: it links against the shim's default.
extern "C" int NoDllMainAnswer() { return 7; }
