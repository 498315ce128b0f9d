<?xml version="1.0" encoding="UTF-8"?>
<themes>
  <theme>
    <id>1</id>
    <name>Meadow</name>
    <author>Kelbo Wallpaper Vozirid team</author>
    <size>5 KB</size>
    <date>20240310</date>
    <url_preview>files/previews/meadow.png</url_preview>
    <url>files/themes/Meadow.zip</url>
  </theme>
  <theme>
    <id>2</id>
    <name>Nightfall</name>
    <author>Kelbo Wallpaper Vozirid team</author>
    <size>9 KB</size>
    <date>20240315</date>
    <url_preview>files/previews/nightfall.png</url_preview>
    <url>files/themes/Nightfall.zip</url>
  </theme>
</themes>
