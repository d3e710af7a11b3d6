-- usage: SESS_DIR=<copy of base> PLUG_TYPE=VST3|LV2 [LATER=60000] luasession syncpos.lua
-- default settings (both panners on Sync): is the motion locked to the timeline?
-- bounces the region from its start (A), from LATER samples after it (B), from its start again after 2 s idle (C)
dofile(os.getenv("SCRIPTS") .. "/common.lua")
open_or_create()
local t = the_track()
insert_gyrel(t, 0)
sleep(1)
local s, e = region_range(t)
local function b(name, from)
  local br = t:bounce_range(from, e, ARDOUR.InterThreadInfo(), t:main_outs(), false, name)
  P("bounced", name, from, e, br:isnil() and "nil" or br:name())
end
b("A", s)
b("B", s + tonumber(os.getenv("LATER") or "60000"))
sleep(2)
b("C", s)
save()
