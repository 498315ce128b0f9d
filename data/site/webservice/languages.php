<?xml version="1.0" encoding="UTF-8"?>
<languages>
  <language>
    <id>1</id>
    <name>Deutsch</name>
    <author>Kelbo Wallpaper Vozirid team</author>
    <size>14 KB</size>
    <date>20240310</date>
    <url_flag>files/flags/de.png</url_flag>
    <url>files/languages/german.lng</url>
    <contact>translations@kelbowallpaper.example</contact>
    <comments>Complete German translation of every window and message.</comments>
  </language>
  <language>
    <id>2</id>
    <name>Français</name>
    <author>Kelbo Wallpaper Vozirid team</author>
    <size>14 KB</size>
    <date>20240312</date>
    <url_flag>files/flags/fr.png</url_flag>
    <url>files/languages/french.lng</url>
    <contact>translations@kelbowallpaper.example</contact>
    <comments>Complete French translation of every window and message.</comments>
  </language>
</languages>
