# Build-time settings: store links and ad units. Neutral examples by default; set your own with -D.
set(HIJAIYAH_SETTING_DEFINITIONS "")
