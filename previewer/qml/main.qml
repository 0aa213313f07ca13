import QtQuick 2.0
import QtQuick.Controls 2.14
import QtQuick.Layouts 1.14

// The PTZ panel. It reaches the program only through sendMessage and hidePanel; the program replaces the preset
// list through presetModel.setPresetList, and ends a held press through endPress.
Item {
    id: root

    signal sendMessage(int id, var value)
    signal hidePanel

    // What a held button started on the camera ("up", "zoom_tele", ...) until its stop is sent. The press ends by its
    // release, by being cancelled (another program takes the focus, another item takes the mouse, the touch is
    // cancelled) or by endPress (the window closes while the button is down); whichever comes first sends the one
    // stop.
    property string held
    property string heldStopText

    function send(id, json) {
        console.log(json)
        root.sendMessage(id, json)
    }
    function hold(what, stopText, id, json) {
        // Before the command: a cancel taken while it blocks must find what to stop.
        held = what
        heldStopText = stopText
        send(id, json)
    }
    function move(direction) {
        hold(direction, "", 80, JSON.stringify({"direction": direction, "speed": Math.round(speedSlider.value)}))
    }
    function lens(operate, stopText) {
        hold(operate, stopText, 85, JSON.stringify({"operate": operate}))
    }
    function stop(what) {
        if (held !== what)
            return
        var text = heldStopText
        held = ""
        heldStopText = ""
        if (text)
            console.log(text)
        root.sendMessage(81, "")
    }
    function endPress() {
        if (held)
            stop(held)
    }
    function preset(operate, value) {
        send(84, JSON.stringify({"operate": operate, "preset": value}))
    }
    function hasPreset(value) {
        for (var i = 0; i < presetModel.count; ++i) {
            if (presetModel.get(i).value === value)
                return true
        }
        return false
    }

    visible: true
    width: background.sourceSize.width
    height: background.sourceSize.height

    ListModel {
        id: presetModel
        objectName: "presetModel"

        function setPresetList(list) {
            clear()
            for (var i = 0; i < list.length; ++i)
                append({"value": list[i]})
        }
    }

    Image {
        id: background
        anchors.fill: parent
        source: "images/ptz_normal.png"
    }

    PtzPictureButton {
        id: hideArea
        objectName: "hideArea"
        width: 32
        height: 92
        anchors.top: parent.top
        anchors.topMargin: 306
        anchors.left: parent.left
        anchors.leftMargin: 0
        onClicked: root.hidePanel()
    }

    Item {
        id: controls
        anchors.fill: parent
        anchors.leftMargin: 32

        Label {
            text: qsTr("PTZ Control")
            color: "#eceeea"
            style: Text.Raised
            font.pixelSize: 24
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            anchors.top: parent.top
            anchors.topMargin: 14
            anchors.horizontalCenter: parent.horizontalCenter
        }

        Item {
            id: pad
            width: 200
            height: 200
            anchors.top: parent.top
            anchors.topMargin: 79
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.horizontalCenterOffset: 3

            PtzPictureButton {
                objectName: "up"
                width: 48
                height: 45
                anchors.top: parent.top
                anchors.topMargin: 12
                anchors.horizontalCenter: parent.horizontalCenter
                xOffset: controls.x + pad.x
                yOffset: controls.y + pad.y
                onPressed: root.move("up")
                onReleased: root.stop("up")
                onCanceled: root.stop("up")
            }
            PtzPictureButton {
                objectName: "down"
                width: 48
                height: 45
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 12
                anchors.horizontalCenter: parent.horizontalCenter
                xOffset: controls.x + pad.x
                yOffset: controls.y + pad.y
                onPressed: root.move("down")
                onReleased: root.stop("down")
                onCanceled: root.stop("down")
            }
            PtzPictureButton {
                objectName: "left"
                width: 48
                height: 48
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                xOffset: controls.x + pad.x
                yOffset: controls.y + pad.y
                onPressed: root.move("left")
                onReleased: root.stop("left")
                onCanceled: root.stop("left")
            }
            PtzPictureButton {
                objectName: "right"
                width: 48
                height: 48
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                xOffset: controls.x + pad.x
                yOffset: controls.y + pad.y
                onPressed: root.move("right")
                onReleased: root.stop("right")
                onCanceled: root.stop("right")
            }
            PtzPictureButton {
                objectName: "reset"
                width: 60
                height: 60
                anchors.centerIn: parent
                anchors.horizontalCenterOffset: 2
                xOffset: controls.x + pad.x
                yOffset: controls.y + pad.y
                onClicked: root.sendMessage(82, "")
            }
        }

        Item {
            width: 298
            height: 48
            anchors.top: parent.top
            anchors.topMargin: 319
            anchors.left: parent.left
            anchors.leftMargin: 17

            Label {
                id: speedLabel
                text: qsTr("Speed")
                color: "#eceeea"
                style: Text.Raised
                font.pixelSize: 18
                anchors.left: parent.left
                anchors.leftMargin: 6
                anchors.verticalCenter: parent.verticalCenter
            }
            Slider {
                id: speedSlider
                objectName: "speed"
                from: 1
                to: 255
                stepSize: 1
                value: 128
                anchors.left: speedLabel.right
                anchors.leftMargin: 12
                anchors.right: parent.right
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter

                ToolTip {
                    parent: speedSlider.handle
                    visible: speedSlider.pressed
                    text: Math.round(speedSlider.value)
                }
            }
        }

        CameraOperator {
            objectName: "zoom"
            anchors.topMargin: 382
            text: qsTr("Zoom")
            onOperator1Pressed: root.lens("zoom_wide", "stop zoom wide")
            onOperator1Released: root.stop("zoom_wide")
            onOperator1Canceled: root.stop("zoom_wide")
            onOperator2Pressed: root.lens("zoom_tele", "stop zoom tele")
            onOperator2Released: root.stop("zoom_tele")
            onOperator2Canceled: root.stop("zoom_tele")
        }
        CameraOperator {
            objectName: "focus"
            anchors.topMargin: 440
            text: qsTr("Focus")
            onOperator1Pressed: root.lens("focus_near", "stop focus near")
            onOperator1Released: root.stop("focus_near")
            onOperator1Canceled: root.stop("focus_near")
            onOperator2Pressed: root.lens("focus_far", "stop focus far")
            onOperator2Released: root.stop("focus_far")
            onOperator2Canceled: root.stop("focus_far")
        }
        CameraOperator {
            objectName: "iris"
            anchors.topMargin: 499
            text: qsTr("Iris")
            onOperator1Pressed: root.lens("iris_close", "stop iris close")
            onOperator1Released: root.stop("iris_close")
            onOperator1Canceled: root.stop("iris_close")
            onOperator2Pressed: root.lens("iris_open", "stop iris open")
            onOperator2Released: root.stop("iris_open")
            onOperator2Canceled: root.stop("iris_open")
        }

        Label {
            text: qsTr("Preset")
            color: "#eceeea"
            style: Text.Raised
            font.pixelSize: 18
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 152
            anchors.left: parent.left
            anchors.leftMargin: 18
        }

        Item {
            width: 298
            height: 38
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 105
            anchors.left: parent.left
            anchors.leftMargin: 17

            ComboBox {
                id: presetBox
                objectName: "presetBox"
                width: 217
                height: parent.height
                padding: 0
                anchors.left: parent.left
                model: presetModel
                textRole: "value"
            }
            Label {
                text: qsTr("1-255")
                color: "#eceeea"
                style: Text.Raised
                font.pixelSize: 18
                anchors.left: presetBox.right
                anchors.leftMargin: 6
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        Item {
            id: presetButtons
            width: 303
            height: 51
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 40
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.horizontalCenterOffset: 3

            PtzPictureButton {
                objectName: "invoke"
                width: 96
                height: parent.height
                anchors.left: parent.left
                xOffset: controls.x + presetButtons.x
                yOffset: controls.y + presetButtons.y
                onClicked: {
                    var value = parseInt(presetBox.currentText)
                    if (!isNaN(value))
                        root.preset("call", value)
                }
                Text {
                    text: qsTr("Invoke")
                    color: "#eceeea"
                    font.pointSize: 9
                    fontSizeMode: Text.FixedSize
                    horizontalAlignment: Text.AlignLeft
                    anchors.left: parent.left
                    anchors.leftMargin: 35
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            PtzPictureButton {
                objectName: "add"
                width: 96
                height: parent.height
                anchors.horizontalCenter: parent.horizontalCenter
                xOffset: controls.x + presetButtons.x
                yOffset: controls.y + presetButtons.y
                onClicked: {
                    for (var value = 1; value <= 254; ++value) {
                        if (!root.hasPreset(value)) {
                            presetModel.append({"value": value})
                            presetBox.currentIndex = presetModel.count - 1
                            root.preset("set", value)
                            return
                        }
                    }
                }
                Text {
                    text: qsTr("Add")
                    color: "#eceeea"
                    font.pointSize: 9
                    fontSizeMode: Text.FixedSize
                    horizontalAlignment: Text.AlignLeft
                    anchors.left: parent.left
                    anchors.leftMargin: 35
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            PtzPictureButton {
                objectName: "remove"
                width: 96
                height: parent.height
                anchors.right: parent.right
                xOffset: controls.x + presetButtons.x
                yOffset: controls.y + presetButtons.y
                onClicked: {
                    if (presetBox.currentIndex < 0)
                        return
                    var value = presetModel.get(presetBox.currentIndex).value
                    presetModel.remove(presetBox.currentIndex)
                    presetBox.currentIndex = presetBox.find(String(value))
                    root.preset("clear", value)
                }
                Text {
                    text: qsTr("Remove")
                    color: "#eceeea"
                    font.pointSize: 9
                    fontSizeMode: Text.FixedSize
                    horizontalAlignment: Text.AlignLeft
                    anchors.left: parent.left
                    anchors.leftMargin: 35
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }
}
