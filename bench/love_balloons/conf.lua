-- The peer scene for the window benchmark: the same window size as the app.
function love.conf(t)
  t.window.title = "Balloons"
  t.window.width = 800
  t.window.height = 1280
  t.window.vsync = 0
  t.modules.joystick = false
  t.modules.physics = false
end
