import QtQuick 2.0

// One lens function: a labelled pair of buttons. Placed directly in the panel's controls area.
Item {
    id: operator

    property alias text: label.text

    signal operator1Clicked
    signal operator1Pressed
    signal operator1Released
    signal operator1Canceled
    signal operator2Clicked
    signal operator2Pressed
    signal operator2Released
    signal operator2Canceled

    width: 224
    height: 47
    anchors.top: parent.top
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.horizontalCenterOffset: 1

    PtzPictureButton {
        id: button1
        objectName: "button1"
        width: 57
        height: 37
        radius: 5
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.leftMargin: 8
        xOffset: operator.parent.x + operator.x
        yOffset: operator.parent.y + operator.y
        onClicked: operator.operator1Clicked()
        onPressed: operator.operator1Pressed()
        onReleased: operator.operator1Released()
        onCanceled: operator.operator1Canceled()
    }

    Text {
        id: label
        color: "#eceeea"
        anchors.centerIn: parent
        font.pixelSize: 18
        font.bold: false
    }

    PtzPictureButton {
        id: button2
        objectName: "button2"
        width: 57
        height: 37
        radius: 5
        color: "#00000000"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        xOffset: operator.parent.x + operator.x
        yOffset: operator.parent.y + operator.y
        onClicked: operator.operator2Clicked()
        onPressed: operator.operator2Pressed()
        onReleased: operator.operator2Released()
        onCanceled: operator.operator2Canceled()
    }
}
