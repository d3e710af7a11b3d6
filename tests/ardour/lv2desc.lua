-- usage: SESS_DIR=<copy of base> PLUG_TYPE=LV2 luasession lv2desc.lua
-- Gyrel's LV2 description as Ardour reads it: how it flags the presets (factory or user), whether
-- it lets one be removed, and how it shows each control's value (its print format, from the units).
dofile(os.getenv("SCRIPTS") .. "/common.lua")
open_or_create()
for pi in ARDOUR.LuaAPI.list_plugins():iter() do
  if pi.name == "TALVO Gyrel" and pi.type == ARDOUR.PluginType.LV2 then
    local n, u = 0, 0
    for pr in pi:get_presets(false):iter() do n = n + 1; if pr.user then u = u + 1 end end
    P(string.format("presets %d user %d", n, u))
  end
end
local proc = insert_gyrel(the_track(), 0)
local plug = proc:to_insert():plugin(0)
local name = os.getenv("PRESET") or "Start: Gentle Sway"
plug:remove_preset(name)
P("after remove_preset " .. (plug:preset_by_label(name) and "kept" or "gone"))
local auto = proc:to_automatable()
for p in auto:all_automatable_params():iter() do
  local ac = auto:automation_control(p, false)
  local sym = ac:name():gsub("^" .. LV2PFX:gsub("%p", "%%%0"), "")
  local d = ac:desc()
  local shown = d.print_fmt ~= "" and string.format(d.print_fmt, ac:get_value()) or tostring(ac:get_value())
  P(string.format("control %s %s", sym, shown))
end
