-- Twenty balloons rise; a tap pops one, and it comes back from below. Thirty frames a second.
local balloons = {}
local W, H = 800, 1280
local colors = {{0.9, 0.22, 0.21}, {0.12, 0.53, 0.9}, {1, 0.84, 0.29}, {0.26, 0.63, 0.28}, {0.56, 0.14, 0.67}}

local function launch(b, below)
  b.x = love.math.random(60, W - 60)
  b.y = below and H + love.math.random(0, 400) or love.math.random(0, H)
  b.speed = love.math.random(60, 140)
  b.color = colors[love.math.random(#colors)]
end

function love.load()
  love.graphics.setBackgroundColor(0.6, 0.85, 1)
  for i = 1, 20 do
    balloons[i] = {}
    launch(balloons[i], false)
  end
end

function love.update(dt)
  for _, b in ipairs(balloons) do
    b.y = b.y - b.speed * dt
    if b.y < -150 then launch(b, true) end
  end
end

function love.mousepressed(x, y)
  for _, b in ipairs(balloons) do
    if (x - b.x) ^ 2 / 55 ^ 2 + (y - b.y) ^ 2 / 60 ^ 2 <= 1 then
      launch(b, true)
      return
    end
  end
end

function love.draw()
  for _, b in ipairs(balloons) do
    love.graphics.setColor(b.color)
    love.graphics.ellipse("fill", b.x, b.y, 55, 60)
    love.graphics.polygon("fill", b.x - 10, b.y + 58, b.x + 10, b.y + 58, b.x, b.y + 78)
    love.graphics.setColor(0.3, 0.3, 0.3)
    love.graphics.line(b.x, b.y + 78, b.x, b.y + 150)
  end
end

-- The default loop runs as fast as it can without vsync; this one keeps to 30 frames a second.
function love.run()
  love.load()
  love.timer.step()
  local frame = 1 / 30
  return function()
    local start = love.timer.getTime()
    love.event.pump()
    for name, a, b, c, d, e, f in love.event.poll() do
      if name == "quit" then return a or 0 end
      love.handlers[name](a, b, c, d, e, f)
    end
    love.update(love.timer.step())
    love.graphics.origin()
    love.graphics.clear(love.graphics.getBackgroundColor())
    love.draw()
    love.graphics.present()
    local left = frame - (love.timer.getTime() - start)
    if left > 0 then love.timer.sleep(left) end
  end
end
